#pragma once
// The gateway module's two further exported interfaces: the process-wide rights table
// (auth::IRightsTable) and the read-only store of a logged-in user's service data
// (auth::iServiceDispose), with the records they hand out. Neither is freed by a caller:
// the rights table lives as long as the process, the service store as long as its gateway
// object. Arrays handed out by the (T*&, int&) getters belong to the caller, who frees them
// with the array delete; an empty source (or a failed allocation) gives null and 0.
#include <string>
#include <utility>
#include <vector>

#include "wardel/Wardel.h"

namespace auth {

// ---- rights table -------------------------------------------------------------------------

// One right as the list operations hand it out.
struct T_RightItem {
    std::wstring name;   // the entry's second text
    std::wstring code;   // the entry's first text
    std::wstring extra;  // always empty
    unsigned char flag1 = 0;
    unsigned char flag2 = 0;
    bool allowed = false;
    int kind = 6;
};

// Right states computed from a stored raw value: 0 -> 1 and 2 -> 2 (both refused), 1, a
// missing right (-1) and anything else -> 3 (allowed).
class WARDEL_INTERFACE IRightsTable {
public:
    IRightsTable() = default;
    IRightsTable(const IRightsTable&) = default;
    IRightsTable(IRightsTable&&) = default;
    IRightsTable& operator=(const IRightsTable&) = default;
    IRightsTable& operator=(IRightsTable&&) = default;

    // Allowed by the state of `code` in the kind that holds it (4 before 3 before 5).
    virtual bool CheckRight(const std::wstring& code) = 0;
    virtual bool CheckRightById(int id) = 0;
    virtual bool CheckRightById2(int id) = 0;
    virtual bool CheckRightOfKind5(const std::wstring& code) = 0;
    virtual int GetRightState(const std::wstring& code) = 0;
    virtual int GetRightStateById(int id) = 0;
    virtual int GetRightStateById2(int id) = 0;
    // The kind's entries in stored order whose flag 1 is 0 (unless withFlag1) and whose
    // flag 2 equals `flag2` (unless anyFlag2); `out` is cleared first.
    virtual void GetRightListOfKind3(std::vector<T_RightItem>& out, bool withFlag1, unsigned char flag2, bool anyFlag2) = 0;
    virtual void GetRightListOfKind4(std::vector<T_RightItem>& out, bool withFlag1, unsigned char flag2, bool anyFlag2) = 0;
    virtual void GetRightListOfKind1(std::vector<T_RightItem>& out, bool withFlag1, unsigned char flag2, bool anyFlag2) = 0;
    virtual void GetRightListOfKind2(std::vector<T_RightItem>& out, bool withFlag1, unsigned char flag2, bool anyFlag2) = 0;
    virtual void GetRightListOfKind5(std::vector<T_RightItem>& out, bool withFlag1, unsigned char flag2, bool anyFlag2) = 0;
    // Entries of all kinds (1, 2, 3, 4, 5) whose two flags are both set.
    virtual void GetAllRightList(std::vector<T_RightItem>& out) = 0;
    virtual void ClearAll() = 0;

protected:
    ~IRightsTable() = default;
};

// ---- service data records -------------------------------------------------------------------

struct T_UserInfo {
    int value = 0;
    int status = 1;
    int block[4] = {};
    int option = 0;
    std::wstring texts[11];  // [0]: GetUserTextUtf8, [8]: GetUserText16, [9]: GetUserText15
};

struct T_MarkItem {
    int id = 0;
    int markId = 0;
    std::wstring code;
};

struct T_TypedItem {
    int value = 0;
    int type = 0;
    wchar_t text1[64] = {};
    wchar_t text2[64] = {};
    int values[5] = {};
    wchar_t text3[64] = {};
    int extra = 0;
};

struct T_Items2Entry {
    int value1 = 0, value2 = 0, value3 = 0;
    std::wstring text1, text2;
};

struct T_Items5Entry {
    int values[6] = {};
    std::wstring text1, text2, text3;
};

struct T_Items6Entry {
    int value1 = 0, value2 = 0;
    std::wstring text1, text2, text3;
};

struct T_Items8Entry {
    std::wstring texts[5];
    int values[3] = {};
};

struct T_Items9Entry {
    int value = 0;
    std::wstring text;
};

struct T_Items20Detail {
    int value1 = 0, value2 = 0;
    std::wstring texts[6];
    long long amount1 = 0, amount2 = 0;
};

struct T_Items20Entry {
    int values[3] = {};
    std::wstring texts[3];
    T_Items20Detail detail;
};

struct T_Items24Entry {
    int value1 = 0, value2 = 0;
    std::wstring text1, text2;
    int value3 = 0;
    std::wstring text3;
    int value4 = 0;
    long long amount = 0;
    std::wstring text4;
};

struct T_Items26Entry {
    std::wstring text1, text2;
    int value1 = 0, value2 = 0;
};

// ---- service-dispose interface --------------------------------------------------------------

class WARDEL_INTERFACE iServiceDispose {
public:
    iServiceDispose() = default;
    iServiceDispose(const iServiceDispose&) = default;
    iServiceDispose(iServiceDispose&&) = default;
    iServiceDispose& operator=(const iServiceDispose&) = default;
    iServiceDispose& operator=(iServiceDispose&&) = default;

    virtual const T_UserInfo* GetUserInfo() = 0;
    virtual void GetMarkList(T_MarkItem*& items, int& count) = 0;
    virtual void GetItems2(T_Items2Entry*& items, int& count) = 0;
    // The typed entries of type 1.
    virtual void GetTypedItems(T_TypedItem*& items, int& count) = 0;
    // The first typed entry of type 4; false when there is none.
    virtual bool FindTypedItem(T_TypedItem& out) = 0;
    virtual void GetItems5(T_Items5Entry*& items, int& count) = 0;
    virtual void GetItems6(T_Items6Entry*& items, int& count) = 0;
    virtual const std::wstring* GetText7() = 0;
    virtual void GetItems8(T_Items8Entry*& items, int& count) = 0;
    virtual void GetItems9(T_Items9Entry*& items, int& count) = 0;
    virtual const std::pair<std::wstring, std::wstring>* GetText10() = 0;
    virtual int GetValue11() = 0;
    // The mark list from the store's JSON text: an array of {"id": int, "markId": "12",
    // "code": "A"}. False (nothing handed out) when the text is no JSON array.
    virtual bool ParseMarkList(T_MarkItem*& items, int& count) = 0;
    virtual bool GetFlag13() = 0;
    virtual std::string GetUserTextUtf8() = 0;
    virtual std::wstring GetUserText15() = 0;
    virtual std::wstring GetUserText16() = 0;
    virtual void* GetPointer17() = 0;
    virtual std::string GetString18() = 0;
    virtual IRightsTable* GetRightsTable() = 0;
    virtual void GetItems20(T_Items20Entry*& items, int& count) = 0;
    virtual std::string GetTextUtf8_21() = 0;
    virtual const void* GetBlock22() = 0;
    virtual const void* GetBlock23() = 0;
    virtual void GetItems24(T_Items24Entry*& items, int& count) = 0;
    // Empties `out`; true with the name when the key is known.
    virtual bool LookupName(const std::wstring& key, std::wstring& out) = 0;
    virtual void GetItems26(T_Items26Entry*& items, int& count) = 0;

protected:
    ~iServiceDispose() = default;
};

}  // namespace auth
