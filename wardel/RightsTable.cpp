/*
 * Answers right checks from the lookup maps and right listings from the per-kind entry lists. A
 * code goes through FindKind to pick its lookup, then RawOfCode, ToRightState and, for the yes/no
 * checks, IsRightAllowed; an id skips the kind search and goes straight to one of the two id maps.
 * Listings copy the matching entries into the caller's vector and work out each item's permission
 * through the same two static functions. Lookups share one lock while each list has its own, and
 * code that needs both takes the list locks first.
 */
#include "RightsTable.h"

namespace auth {

namespace {
// Doubles as a raw value: ToRightState sends -1 to its default branch, so an absent code or id
// gives state 3.
constexpr int kMissing = -1;
constexpr int kLookupLock = 1;
// Locks are always taken in this order of kinds.
constexpr int kLockOrder[] = {1, 3, 4, 2, 5};
// Kinds in the order GetAllRightList appends them.
constexpr int kListingOrder[] = {1, 2, 3, 4, 5};
}  // namespace

CRightsTable::CRightsTable() { ClearAll(); }
CRightsTable::~CRightsTable() = default;

// Raw 0 becomes state 1 and raw 2 stays 2; everything else, such as 1, 7 or kMissing, becomes 3,
// the one result of the three that IsRightAllowed accepts.
int CRightsTable::ToRightState(int raw)
{
    switch (raw) {
    case 0: return 1;
    case 2: return 2;
    default: return 3;
    }
}

bool CRightsTable::IsRightAllowed(int state) { return state != 1 && state != 2; }

// Kinds other than 1 to 4 fall to the lock of kind 5, just as ListOfKind falls to its list, so a
// lock and the list it guards always match. The two switches must change together.
std::recursive_mutex& CRightsTable::ListLock(int kind)
{
    switch (kind) {
    case 1: return m_locks[0];
    case 3: return m_locks[2];
    case 4: return m_locks[4];
    case 2: return m_locks[6];
    default: return m_locks[8];
    }
}

std::vector<T_RightEntry>& CRightsTable::ListOfKind(int kind)
{
    switch (kind) {
    case 1: return m_list1;
    case 2: return m_list2;
    case 3: return m_list3;
    case 4: return m_list4;
    default: return m_list5;
    }
}

// Null for kinds without a code lookup, which includes the 0 that FindKind returns for an unknown
// code.
CRightsTable::CodeLookup* CRightsTable::CodeLookupOfKind(int kind)
{
    switch (kind) {
    case 3: return &m_kind3;
    case 4: return &m_kind4;
    case 5: return &m_kind5;
    default: return nullptr;
    }
}

int CRightsTable::RawOfCode(const CodeLookup& lookup, const std::wstring& code)
{
    std::lock_guard<std::recursive_mutex> guard(m_locks[kLookupLock]);
    const auto found = lookup.find(code);
    return found == lookup.end() ? kMissing : found->second;
}

int CRightsTable::RawOfId(const IdLookup& lookup, int id)
{
    std::lock_guard<std::recursive_mutex> guard(m_locks[kLookupLock]);
    const auto found = lookup.find(id);
    return found == lookup.end() ? kMissing : found->second;
}

// The search order settles duplicates: a code present in kinds 3 and 4 is reported as 4, and kind
// 5 counts only when neither of the others has it.
int CRightsTable::FindKind(const std::wstring& code)
{
    std::lock_guard<std::recursive_mutex> guard(m_locks[kLookupLock]);
    for (int kind : {4, 3, 5}) {
        if (CodeLookupOfKind(kind)->count(code)) return kind;
    }
    return 0;
}

int CRightsTable::GetRightStateOfKind(int kind, const std::wstring& code)
{
    const CodeLookup* lookup = CodeLookupOfKind(kind);
    return ToRightState(lookup ? RawOfCode(*lookup, code) : kMissing);
}

bool CRightsTable::CheckRight(const std::wstring& code) { return IsRightAllowed(GetRightState(code)); }
bool CRightsTable::CheckRightById(int id) { return IsRightAllowed(GetRightStateById(id)); }
bool CRightsTable::CheckRightById2(int id) { return IsRightAllowed(GetRightStateById2(id)); }
bool CRightsTable::CheckRightOfKind5(const std::wstring& code) { return IsRightAllowed(GetRightStateOfKind(5, code)); }
int CRightsTable::GetRightState(const std::wstring& code) { return GetRightStateOfKind(FindKind(code), code); }
int CRightsTable::GetRightStateById(int id) { return ToRightState(RawOfId(m_ids, id)); }
int CRightsTable::GetRightStateById2(int id) { return ToRightState(RawOfId(m_ids2, id)); }

// The raw value comes from the list entry, not from the lookups, so a listing agrees with the
// checks only while both hold the same value. text3 is not handed out.
void CRightsTable::AppendItem(std::vector<T_RightItem>& out, const T_RightEntry& entry, int kind)
{
    T_RightItem item;
    item.name = entry.text2;
    item.code = entry.text1;
    item.flag1 = entry.flag1;
    item.flag2 = entry.flag2;
    item.allowed = IsRightAllowed(ToRightState(entry.raw));
    item.kind = kind;
    out.push_back(std::move(item));
}

void CRightsTable::GetRightListOfKind(int kind, std::vector<T_RightItem>& out, bool withFlag1, unsigned char flag2,
                                      bool anyFlag2)
{
    out.clear();
    std::lock_guard<std::recursive_mutex> guard(ListLock(kind));
    for (const T_RightEntry& entry : ListOfKind(kind)) {
        // With withFlag1 false, flag2 1 and anyFlag2 false, only entries with flag1 0 and flag2
        // exactly 1 pass; anyFlag2 true makes the flag2 argument irrelevant.
        if ((withFlag1 || entry.flag1 == 0) && (anyFlag2 || entry.flag2 == flag2)) AppendItem(out, entry, kind);
    }
}

void CRightsTable::GetRightListOfKind3(std::vector<T_RightItem>& out, bool withFlag1, unsigned char flag2, bool anyFlag2)
{
    GetRightListOfKind(3, out, withFlag1, flag2, anyFlag2);
}

void CRightsTable::GetRightListOfKind4(std::vector<T_RightItem>& out, bool withFlag1, unsigned char flag2, bool anyFlag2)
{
    GetRightListOfKind(4, out, withFlag1, flag2, anyFlag2);
}

void CRightsTable::GetRightListOfKind1(std::vector<T_RightItem>& out, bool withFlag1, unsigned char flag2, bool anyFlag2)
{
    GetRightListOfKind(1, out, withFlag1, flag2, anyFlag2);
}

void CRightsTable::GetRightListOfKind2(std::vector<T_RightItem>& out, bool withFlag1, unsigned char flag2, bool anyFlag2)
{
    GetRightListOfKind(2, out, withFlag1, flag2, anyFlag2);
}

void CRightsTable::GetRightListOfKind5(std::vector<T_RightItem>& out, bool withFlag1, unsigned char flag2, bool anyFlag2)
{
    GetRightListOfKind(5, out, withFlag1, flag2, anyFlag2);
}

void CRightsTable::GetAllRightList(std::vector<T_RightItem>& out)
{
    out.clear();
    std::unique_lock<std::recursive_mutex> held[5];
    // All five locks are held before the first entry is read, so the result is one consistent
    // picture across the kinds.
    for (int i = 0; i < 5; ++i) held[i] = std::unique_lock<std::recursive_mutex>(ListLock(kLockOrder[i]));
    for (int kind : kListingOrder) {
        for (const T_RightEntry& entry : ListOfKind(kind)) {
            if (entry.flag1 && entry.flag2) AppendItem(out, entry, kind);
        }
    }
    for (int i = 4; i >= 0; --i) held[i].unlock();
}

void CRightsTable::ClearAll()
{
    // Taken in the filling side's order, so clearing can never meet a walk half way.
    std::unique_lock<std::recursive_mutex> held[5];
    for (int i = 0; i < 5; ++i) held[i] = std::unique_lock<std::recursive_mutex>(ListLock(kLockOrder[i]));
    // Comes after the list locks; a thread already holding the lookup lock must therefore not ask
    // for a list lock, or the two could wait on each other.
    std::lock_guard<std::recursive_mutex> lookups(m_locks[kLookupLock]);
    m_ids.clear();
    m_kind3.clear();
    m_kind4.clear();
    m_kind5.clear();
    m_ids2.clear();
    for (int kind : kListingOrder) ListOfKind(kind).clear();
}

CRightsTable* GetRightsTable()
{
    // The language guarantees that concurrent first calls construct it once. Callers borrow the
    // pointer and must not delete it.
    static CRightsTable table;
    return &table;
}

}  // namespace auth
