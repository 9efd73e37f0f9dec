// The service-data store: array hand-out, typed-item filters, name lookup and the mark list.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "RightsTable.h"
#include "UserAuthParser.h"

// The filling side as a writer would be.
struct UserAuthFiller {
    // Puts an item straight into the store's map; the key doubles as the item's value, and a
    // repeated key replaces the earlier item.
    static void Typed(CUserAuthParser& store, int key, int type, const wchar_t* text)
    {
        auth::T_TypedItem item;
        item.type = type;
        item.value = key;
        std::wcsncpy(item.text1, text, 63);
        store.m_typed[key] = item;
    }
    // Keeps only the raw text; ParseMarkList reads it when called, so bad JSON shows up there and
    // not here.
    static void MarkJson(CUserAuthParser& store, const std::string& json) { store.m_markListJson = json; }
    static void Name(CUserAuthParser& store, const std::wstring& key, const std::wstring& name) { store.m_names[key] = name; }
    static void Items5(CUserAuthParser& store, int n)
    {
        for (int i = 0; i < n; ++i) {
            auth::T_Items5Entry entry;
            entry.values[0] = i;
            entry.text3 = L"第" + std::to_wstring(i);
            store.m_items5.push_back(entry);
        }
    }
    static void User(CUserAuthParser& store)
    {
        store.m_user.value = 42;
        store.m_user.texts[0] = L"交易员";
        // The accessor numbers run against the index: GetUserText16 returns texts[8] and
        // GetUserText15 returns texts[9]. Two different words make a swap visible.
        store.m_user.texts[8] = L"ninth";
        store.m_user.texts[9] = L"tenth";
    }
};

namespace {

TEST(ServiceDispose, FreshStoreHandsOutNothing)
{
    CUserAuthParser store;
    auth::iServiceDispose& api = store;
    // A non-null pointer and a count of 5 go in so that the checks prove the getter overwrites
    // both, even with nothing to hand out. The pointer is never dereferenced.
    auth::T_MarkItem* marks = reinterpret_cast<auth::T_MarkItem*>(1);
    int count = 5;
    api.GetMarkList(marks, count);
    EXPECT_EQ(marks, nullptr);
    EXPECT_EQ(count, 0);
    auth::T_TypedItem* typed = nullptr;
    count = 5;
    api.GetTypedItems(typed, count);
    EXPECT_EQ(typed, nullptr);
    EXPECT_EQ(count, 0);
    auth::T_Items24Entry* items24 = nullptr;
    api.GetItems24(items24, count);
    EXPECT_EQ(items24, nullptr);
    auth::T_TypedItem found;
    EXPECT_FALSE(api.FindTypedItem(found));
    // A failed lookup has to clear the caller's string, not leave the old value in it.
    std::wstring name = L"stale";
    EXPECT_FALSE(api.LookupName(L"k", name));
    EXPECT_TRUE(name.empty());
    EXPECT_FALSE(api.ParseMarkList(marks, count));
    EXPECT_EQ(api.GetUserInfo()->status, 1);
    EXPECT_EQ(store.GetUserValue(), 0);
    EXPECT_EQ(api.GetRightsTable(), static_cast<auth::IRightsTable*>(auth::GetRightsTable()));
}

TEST(ServiceDispose, TypedItemsByType)
{
    CUserAuthParser store;
    // Types 1, 4 and 1 under keys 1, 2 and 3: GetTypedItems keeps the two of type 1 in key order,
    // and FindTypedItem finds the one of type 4.
    UserAuthFiller::Typed(store, 1, 1, L"first");
    UserAuthFiller::Typed(store, 2, 4, L"fourth");
    UserAuthFiller::Typed(store, 3, 1, L"third");
    auth::T_TypedItem* typed = nullptr;
    int count = 0;
    store.GetTypedItems(typed, count);
    ASSERT_NE(typed, nullptr);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(typed[0].text1, L"first");
    EXPECT_STREQ(typed[1].text1, L"third");
    // The array belongs to the caller, who frees it with delete[].
    delete[] typed;
    auth::T_TypedItem found;
    ASSERT_TRUE(store.FindTypedItem(found));
    EXPECT_STREQ(found.text1, L"fourth");
}

TEST(ServiceDispose, ArraysAndTexts)
{
    CUserAuthParser store;
    UserAuthFiller::Items5(store, 3);
    UserAuthFiller::Name(store, L"k", L"名字");
    UserAuthFiller::User(store);
    auth::T_Items5Entry* items = nullptr;
    int count = 0;
    store.GetItems5(items, count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(items[2].values[0], 2);
    EXPECT_EQ(items[2].text3, L"第2");
    delete[] items;  // each element's strings are destroyed with the array
    std::wstring name;
    EXPECT_TRUE(store.LookupName(L"k", name));
    EXPECT_EQ(name, L"名字");
    EXPECT_EQ(store.GetUserTextUtf8(), "交易员");
    EXPECT_EQ(store.GetUserText16(), L"ninth");
    EXPECT_EQ(store.GetUserText15(), L"tenth");
    EXPECT_EQ(store.GetUserValue(), 42);

    store.ClearAll();
    // The pointer still holds the address freed above, so the null check shows that the getter
    // resets it after ClearAll.
    store.GetItems5(items, count);
    EXPECT_EQ(items, nullptr);
    EXPECT_FALSE(store.LookupName(L"k", name));
}

TEST(ServiceDispose, ParseMarkList)
{
    struct Case {
        std::string json;
        bool parsed;
        int count;
        int id;
        int markId;
        const wchar_t* code;
    };
    // Numbers in strings are read from the front: "12abc" gives 12 and " 3" gives 3. A value of
    // the wrong kind falls back to 0 or an empty text without failing the parse, so the string "7"
    // gives id 0 while the number 7.0 gives 7. An object as the root, or text cut off before its
    // end, is refused.
    const Case cases[] = {
        {R"([{"id": 7, "markId": "12", "code": "A"}])", true, 1, 7, 12, L"A"},
        {R"([{"id": 7, "markId": 12, "code": "A"}])", true, 1, 7, 0, L"A"},  // markId must be a string
        {R"([{"id": 7.0, "markId": "12abc", "code": "\u884c"}])", true, 1, 7, 12, L"行"},
        {R"([{"id": "7", "markId": " 3", "code": 5}])", true, 1, 0, 3, L""},
        {R"([{"id": 99999999999, "markId": null}])", true, 1, 0, 0, L""},  // beyond int: never thrown
        {R"([3, "x", null])", true, 3, 0, 0, L""},                          // elements that are no objects
        {R"(// comment
            [{"id": 1}])", true, 1, 1, 0, L""},
        {R"([])", true, 0, 0, 0, L""},
        {R"({"id": 7})", false, 0, 0, 0, L""},
        {R"([{"id": 7)", false, 0, 0, 0, L""},
        {std::string(2000, '['), false, 0, 0, 0, L""},  // deeper than the reader goes: refused, not thrown
    };
    for (const Case& c : cases) {
        CUserAuthParser store;
        UserAuthFiller::MarkJson(store, c.json);
        auth::T_MarkItem* items = nullptr;
        // Starts at -1, which no case expects, so a count left unset fails the comparison.
        int count = -1;
        EXPECT_EQ(store.ParseMarkList(items, count), c.parsed) << c.json;
        if (!c.parsed) continue;
        ASSERT_EQ(count, c.count) << c.json;
        if (count > 0) {
            EXPECT_EQ(items[0].id, c.id) << c.json;
            EXPECT_EQ(items[0].markId, c.markId) << c.json;
            EXPECT_EQ(items[0].code, c.code) << c.json;
        } else {
            // An empty list is a success with a null array, so the delete[] below has nothing to
            // free.
            EXPECT_EQ(items, nullptr);
        }
        delete[] items;
    }
}

}  // namespace
