#pragma once
// CUserAuthParser: the read-only store of a logged-in user's service data behind
// auth::iServiceDispose; one lives in every gateway object. The module has no writer of its
// own: a filling side writes the containers under the locks their getters take (see the
// members), as the getters may be called from any thread.
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "wardel/WardelAuth.h"

class CUserAuthParser : public auth::iServiceDispose {
public:
    CUserAuthParser() = default;
    CUserAuthParser(const CUserAuthParser&) = delete;
    CUserAuthParser& operator=(const CUserAuthParser&) = delete;
    virtual ~CUserAuthParser() = default;

    const auth::T_UserInfo* GetUserInfo() override;
    void GetMarkList(auth::T_MarkItem*& items, int& count) override;
    void GetItems2(auth::T_Items2Entry*& items, int& count) override;
    void GetTypedItems(auth::T_TypedItem*& items, int& count) override;
    bool FindTypedItem(auth::T_TypedItem& out) override;
    void GetItems5(auth::T_Items5Entry*& items, int& count) override;
    void GetItems6(auth::T_Items6Entry*& items, int& count) override;
    const std::wstring* GetText7() override;
    void GetItems8(auth::T_Items8Entry*& items, int& count) override;
    void GetItems9(auth::T_Items9Entry*& items, int& count) override;
    const std::pair<std::wstring, std::wstring>* GetText10() override;
    int GetValue11() override;
    bool ParseMarkList(auth::T_MarkItem*& items, int& count) override;
    bool GetFlag13() override;
    std::string GetUserTextUtf8() override;
    std::wstring GetUserText15() override;
    std::wstring GetUserText16() override;
    void* GetPointer17() override;
    std::string GetString18() override;
    auth::IRightsTable* GetRightsTable() override;
    void GetItems20(auth::T_Items20Entry*& items, int& count) override;
    std::string GetTextUtf8_21() override;
    const void* GetBlock22() override;
    const void* GetBlock23() override;
    void GetItems24(auth::T_Items24Entry*& items, int& count) override;
    bool LookupName(const std::wstring& key, std::wstring& out) override;
    void GetItems26(auth::T_Items26Entry*& items, int& count) override;

    // The user record's first value.
    virtual int GetUserValue();

    // Empties every map and list, the value, the pointer and the two narrow texts.
    void ClearAll();

private:
    friend struct UserAuthFiller;  // the filling side

    std::recursive_mutex m_userLock;     // m_user
    std::recursive_mutex m_markLock;     // m_marks
    std::recursive_mutex m_typedLock;    // m_typed
    std::recursive_mutex m_items2Lock;   // m_items2
    std::recursive_mutex m_items20Lock;  // m_items20
    std::recursive_mutex m_items24Lock;  // m_items24
    std::recursive_mutex m_parseLock;    // ParseMarkList
    auth::T_UserInfo m_user;
    std::map<int, auth::T_TypedItem> m_typed;
    std::map<int, auth::T_MarkItem> m_marks;
    std::map<int, auth::T_Items2Entry> m_items2;
    std::vector<auth::T_Items5Entry> m_items5;
    std::vector<auth::T_Items6Entry> m_items6;
    std::vector<auth::T_Items8Entry> m_items8;
    std::vector<auth::T_Items9Entry> m_items9;
    std::vector<auth::T_Items20Entry> m_items20;
    std::vector<auth::T_Items24Entry> m_items24;
    std::vector<auth::T_Items26Entry> m_items26;
    std::map<std::wstring, std::wstring> m_names;
    std::string m_markListJson;
    std::wstring m_text7;
    std::pair<std::wstring, std::wstring> m_text10;
    int m_value11 = 0;
    bool m_flag13 = false;
    void* m_pointer17 = nullptr;
    std::string m_string18;
    std::wstring m_text21;
    unsigned char m_block22[64] = {};
    unsigned char m_block23[64] = {};
};
