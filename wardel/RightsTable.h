#pragma once
// The process-wide rights table behind auth::IRightsTable. Rights are kept in five kinds;
// kinds 3, 4 and 5 have a lookup from code to raw value, two lookups go from id to raw value,
// and every kind keeps its full entries for listing. The module has no writer of its own: a
// filling side puts each right into its kind's lookup and list under that kind's lock (see
// ListLock), in the lock order 1, 3, 4, 2, 5.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "wardel/WardelAuth.h"

namespace auth {

// One stored right.
struct T_RightEntry {
    int raw = -1;
    std::wstring text1;  // handed out as the item's code
    std::wstring text2;  // handed out as the item's name
    std::wstring text3;
    unsigned char flag1 = 0;
    unsigned char flag2 = 0;
};

class CRightsTable : public IRightsTable {
public:
    CRightsTable();
    virtual ~CRightsTable();
    CRightsTable(const CRightsTable&) = delete;
    CRightsTable& operator=(const CRightsTable&) = delete;

    bool CheckRight(const std::wstring& code) override;
    bool CheckRightById(int id) override;
    bool CheckRightById2(int id) override;
    bool CheckRightOfKind5(const std::wstring& code) override;
    int GetRightState(const std::wstring& code) override;
    int GetRightStateById(int id) override;
    int GetRightStateById2(int id) override;
    void GetRightListOfKind3(std::vector<T_RightItem>& out, bool withFlag1, unsigned char flag2, bool anyFlag2) override;
    void GetRightListOfKind4(std::vector<T_RightItem>& out, bool withFlag1, unsigned char flag2, bool anyFlag2) override;
    void GetRightListOfKind1(std::vector<T_RightItem>& out, bool withFlag1, unsigned char flag2, bool anyFlag2) override;
    void GetRightListOfKind2(std::vector<T_RightItem>& out, bool withFlag1, unsigned char flag2, bool anyFlag2) override;
    void GetRightListOfKind5(std::vector<T_RightItem>& out, bool withFlag1, unsigned char flag2, bool anyFlag2) override;
    void GetAllRightList(std::vector<T_RightItem>& out) override;
    void ClearAll() override;

    // The state of `code` in the lookup of kind 3, 4 or 5; any other kind gives 3.
    virtual int GetRightStateOfKind(int kind, const std::wstring& code);

    static int ToRightState(int raw);
    static bool IsRightAllowed(int state);

private:
    friend struct RightsTableFiller;  // the filling side

    using CodeLookup = std::map<std::wstring, int>;
    using IdLookup = std::map<int, int>;

    int FindKind(const std::wstring& code);
    int RawOfCode(const CodeLookup& lookup, const std::wstring& code);
    int RawOfId(const IdLookup& lookup, int id);
    CodeLookup* CodeLookupOfKind(int kind);
    std::vector<T_RightEntry>& ListOfKind(int kind);
    std::recursive_mutex& ListLock(int kind);
    void AppendItem(std::vector<T_RightItem>& out, const T_RightEntry& entry, int kind);
    void GetRightListOfKind(int kind, std::vector<T_RightItem>& out, bool withFlag1, unsigned char flag2, bool anyFlag2);

    IdLookup m_ids;
    CodeLookup m_kind3;
    CodeLookup m_kind4;
    CodeLookup m_kind5;
    IdLookup m_ids2;
    std::vector<T_RightEntry> m_list4, m_list3, m_list1, m_list2, m_list5;
    // [0], [2], [4], [6], [8] guard the lists of kinds 1, 3, 4, 2, 5; [1] guards the lookups.
    std::recursive_mutex m_locks[10];
    T_RightItem m_spare;
};

// The process-wide table, made on first use and destroyed at exit.
CRightsTable* GetRightsTable();

}  // namespace auth
