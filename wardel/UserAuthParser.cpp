/*
 * Keeps the data of the logged-in user and hands it to callers, mostly as freshly allocated arrays
 * made by HandOut, otherwise as values or as pointers into the object. Maps and vectors go through
 * the same copying code, with an optional filter on the elements. The mark list exists in two
 * forms: stored items, and JSON text that is parsed anew on each request without touching the
 * stored items. Getters that lock hold their lock until the copy is finished, and ClearAll takes
 * all of those locks at once before emptying the containers.
 */
#include "UserAuthParser.h"

#include <memory>
#include <new>
#include <stdexcept>

#include <json/json.h>

#include "RightsTable.h"
#include "text/CodeConvert.h"
#include "w32crt.h"

namespace {

// This pair of overloads lets HandOut walk vectors and maps alike: a vector element is returned as
// it is, while a map entry matches the more specialised overload below and yields its mapped value
// without the key.
template <typename T>
const T& ElementOf(const T& element) { return element; }
template <typename K, typename T>
const T& ElementOf(const std::pair<const K, T>& entry) { return entry.second; }

// The array hand-out of every (T*&, int&) getter: a new[] copy in container order of the
// elements `keep` accepts, owned by the caller. Nothing to copy, or no memory, gives null and 0
// (never a count without its array).
template <typename T, typename Container, typename Keep>
void HandOut(const Container& source, T*& items, int& count, Keep keep)
{
    // Reset first, so each early return below already leaves the caller with the empty result.
    items = nullptr;
    count = 0;
    size_t wanted = 0;
    // This pass sizes the array and the second one fills it, so `keep` must answer the same both
    // times; accepting more elements in the second pass would write past the end.
    for (const auto& element : source) wanted += keep(ElementOf(element)) ? 1 : 0;
    if (wanted == 0) return;
    T* array = new (std::nothrow) T[wanted];
    if (!array) return;
    int copied = 0;
    for (const auto& element : source) {
        if (keep(ElementOf(element))) array[copied++] = ElementOf(element);
    }
    // Published only after the last element is copied, so an exception from a copy leaves the
    // outputs at null and 0.
    items = array;
    count = copied;
}

template <typename T, typename Container>
void HandOut(const Container& source, T*& items, int& count)
{
    HandOut(source, items, count, [](const T&) { return true; });
}

// Only a pointer is passed on, without a length, so the text is taken up to its first zero
// character; WideOfUtf8 works the same way.
std::string Utf8Of(const std::wstring& text)
{
    std::string utf8;
    UnicodeToUtf8(text.c_str(), utf8);
    return utf8;
}

std::wstring WideOfUtf8(const std::string& text)
{
    std::wstring wide;
    Utf8ToUnicode(text.c_str(), wide);
    return wide;
}

// One element of the mark list; a member of the wrong type (or an element that is no object)
// leaves its field at the default.
auth::T_MarkItem MarkItemOf(const Json::Value& element)
{
    auth::T_MarkItem item;
    // Must precede the member reads, because JsonCpp does not accept a name lookup on a number,
    // string or array. On an object, a missing member reads as null, fails the type test and keeps
    // the default.
    if (!element.isObject()) return item;
    const Json::Value& id = element["id"];
    if (id.isInt()) item.id = id.asInt();
    const Json::Value& code = element["code"];
    if (code.isString()) item.code = WideOfUtf8(code.asString());
    const Json::Value& markId = element["markId"];
    // The number arrives as text: "12" gives 12, and text that does not start with a number gives
    // 0 rather than the default. A markId sent as a JSON number is ignored.
    if (markId.isString()) item.markId = _wtoi(WideOfUtf8(markId.asString()).c_str());
    return item;
}

}  // namespace

const auth::T_UserInfo* CUserAuthParser::GetUserInfo()
{
    std::lock_guard<std::recursive_mutex> guard(m_userLock);
    return &m_user;
}

void CUserAuthParser::GetMarkList(auth::T_MarkItem*& items, int& count)
{
    std::lock_guard<std::recursive_mutex> guard(m_markLock);
    HandOut(m_marks, items, count);
}

void CUserAuthParser::GetItems2(auth::T_Items2Entry*& items, int& count)
{
    std::lock_guard<std::recursive_mutex> guard(m_items2Lock);
    HandOut(m_items2, items, count);
}

void CUserAuthParser::GetTypedItems(auth::T_TypedItem*& items, int& count)
{
    std::lock_guard<std::recursive_mutex> guard(m_typedLock);
    // Counts and copies only type 1 entries, so the count can be smaller than the map, and is 0
    // with a null array when there are none.
    HandOut(m_typed, items, count, [](const auth::T_TypedItem& item) { return item.type == 1; });
}

// Gives the first entry of type 4 in container order; later ones are ignored, and `out` is left
// untouched when the result is false.
bool CUserAuthParser::FindTypedItem(auth::T_TypedItem& out)
{
    std::lock_guard<std::recursive_mutex> guard(m_typedLock);
    for (const auto& entry : m_typed) {
        if (entry.second.type == 4) {
            out = entry.second;
            return true;
        }
    }
    return false;
}

void CUserAuthParser::GetItems5(auth::T_Items5Entry*& items, int& count) { HandOut(m_items5, items, count); }
void CUserAuthParser::GetItems6(auth::T_Items6Entry*& items, int& count) { HandOut(m_items6, items, count); }
const std::wstring* CUserAuthParser::GetText7() { return &m_text7; }
void CUserAuthParser::GetItems8(auth::T_Items8Entry*& items, int& count) { HandOut(m_items8, items, count); }
void CUserAuthParser::GetItems9(auth::T_Items9Entry*& items, int& count) { HandOut(m_items9, items, count); }
const std::pair<std::wstring, std::wstring>* CUserAuthParser::GetText10() { return &m_text10; }
int CUserAuthParser::GetValue11() { return m_value11; }

// False means the text was not a JSON array, and the outputs then keep whatever the caller had in
// them. True can still come with null and 0, for an empty array or when the array could not be
// allocated, so callers need to check both.
bool CUserAuthParser::ParseMarkList(auth::T_MarkItem*& items, int& count)
{
    std::lock_guard<std::recursive_mutex> guard(m_parseLock);
    Json::CharReaderBuilder builder;
    builder["collectComments"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    const char* begin = m_markListJson.data();
    try {
        if (!reader->parse(begin, begin + m_markListJson.size(), &root, &errors) || !root.isArray()) return false;
    } catch (const std::exception&) {
        return false;  // nested deeper than the reader goes: it throws instead of failing
    }
    std::vector<auth::T_MarkItem> parsed;
    parsed.reserve(root.size());
    // Unusable elements are kept as default items, so positions match the JSON: [{"id":5},7] gives
    // two items, the second all defaults.
    for (const Json::Value& element : root) parsed.push_back(MarkItemOf(element));
    HandOut(parsed, items, count);
    return true;
}

bool CUserAuthParser::GetFlag13() { return m_flag13; }

std::string CUserAuthParser::GetUserTextUtf8()
{
    std::lock_guard<std::recursive_mutex> guard(m_userLock);
    return Utf8Of(m_user.texts[0]);
}

std::wstring CUserAuthParser::GetUserText15()
{
    // The return value is copied before the guard is released, so the caller's string does not
    // depend on later changes to m_user.
    std::lock_guard<std::recursive_mutex> guard(m_userLock);
    return m_user.texts[9];
}

std::wstring CUserAuthParser::GetUserText16()
{
    std::lock_guard<std::recursive_mutex> guard(m_userLock);
    return m_user.texts[8];
}

void* CUserAuthParser::GetPointer17() { return m_pointer17; }
std::string CUserAuthParser::GetString18() { return m_string18; }
// The table is shared by the whole process and not owned here: callers must not delete it, and
// this class's ClearAll leaves its rights in place.
auth::IRightsTable* CUserAuthParser::GetRightsTable() { return auth::GetRightsTable(); }

void CUserAuthParser::GetItems20(auth::T_Items20Entry*& items, int& count)
{
    std::lock_guard<std::recursive_mutex> guard(m_items20Lock);
    HandOut(m_items20, items, count);
}

std::string CUserAuthParser::GetTextUtf8_21() { return Utf8Of(m_text21); }
const void* CUserAuthParser::GetBlock22() { return m_block22; }
const void* CUserAuthParser::GetBlock23() { return m_block23; }

void CUserAuthParser::GetItems24(auth::T_Items24Entry*& items, int& count)
{
    std::lock_guard<std::recursive_mutex> guard(m_items24Lock);
    HandOut(m_items24, items, count);
}

bool CUserAuthParser::LookupName(const std::wstring& key, std::wstring& out)
{
    // Cleared before the search, so a miss leaves an empty string; `key` must therefore not refer
    // to the same string as `out`.
    out.clear();
    const auto found = m_names.find(key);
    if (found == m_names.end()) return false;
    out = found->second;
    return true;
}

void CUserAuthParser::GetItems26(auth::T_Items26Entry*& items, int& count) { HandOut(m_items26, items, count); }

int CUserAuthParser::GetUserValue()
{
    std::lock_guard<std::recursive_mutex> guard(m_userLock);
    return m_user.value;
}

void CUserAuthParser::ClearAll()
{
    // std::scoped_lock acquires the whole set without deadlock, whatever order other threads use.
    // Including m_parseLock makes a running ParseMarkList finish first, since it reads
    // m_markListJson through raw pointers.
    std::scoped_lock guard(m_userLock, m_markLock, m_typedLock, m_items2Lock, m_items20Lock, m_items24Lock, m_parseLock);
    m_typed.clear();
    m_marks.clear();
    m_items2.clear();
    m_items5.clear();
    m_items6.clear();
    m_items8.clear();
    m_items9.clear();
    m_items20.clear();
    m_items24.clear();
    m_items26.clear();
    m_names.clear();
    m_value11 = 0;
    // Only the pointer is forgotten; whatever it pointed to is not freed here.
    m_pointer17 = nullptr;
    m_markListJson.clear();
    m_string18.clear();
}
