#pragma once
// Answer shapes that several request families share: the list answers of the list pages (a
// "list" and its "totalSize" kept in the session record) and the detail answers of the
// queries by id (the whole "result"). The caches are named as members of SessionData, so a
// family's parser is one call:
//
//   ParseListCacheOnly(*this, REQ_USER_QUERY_USERS, ok, answer, {&SessionData::m_userList, &SessionData::m_userTotal});
//
// Every shape writes under the cache lock and posts after releasing it.
#include <vector>

#include <json/value.h>

#include "api/JsonRead.h"
#include "api/ViewData.h"
#include "api/WholeList.h"
#include "api/RequestCode.h"
#include "api/SessionData.h"

class CAnswer;
class CViewData;

// Where a list answer goes in the session record: its "list" and, for a paged list, its
// "totalSize" (null when the cache keeps no total).
struct SessionListCache {
    Json::Value SessionData::*list;
    int SessionData::*total;
};

// The member `key` of `object` when it is a JSON number of integral value within the int
// range (5 and 5.0, not 5.5, "5" or true), as the list answers' "totalSize" and "type" are
// read. False, and `out` untouched, for anything else.
bool ReadIntegral(const Json::Value& object, const char* key, int& out);

// The entries of an account list that a window can offer: those with an integral "id" and
// a text "account" (codes 25 and 85). The windows read both keys of each entry and would
// otherwise show an entry without one under the previous entry's values, and act on that
// account, so such an entry is left out. An object keeps its usable members; a list of
// another kind is returned as received (a window finds no entries in it).
Json::Value UsableAccountEntries(Json::Value list);

// Sends a paged list query of one group ("&groupId=", "&pageNum=", "&pageSize=") when the
// administrator holds `rightKey`; without it nothing is sent and the ticket is none (the
// pages then say in their list that the right is missing).
RequestTicket SendGroupPageQuery(CViewData& view, E_RequestCode code, const wchar_t* rightKey, int groupId, int pageNum,
                        int pageSize);

// A list answer posted as a RequestResult in every outcome (codes 7, 8, 9 and 28; the report
// pages, positions included, and the exports have the same shape): nothing when the receiver is not registered; the list
// emptied and the total set to 0 first; on code 0 "totalSize" (when integral) and "list"
// (null when absent) stored.
void ParseListWithResult(CViewData& view, E_RequestCode code, bool ok, const wchar_t* message, CAnswer& answer,
                         SessionListCache cache);

// A detail answer posted as a RequestResult in every outcome (codes 13, 16, 21 and 31): nothing when
// the receiver is not registered; the detail emptied first; on code 0 the whole "result"
// stored.
void ParseDetailWithResult(CViewData& view, E_RequestCode code, bool ok, const wchar_t* message, CAnswer& answer,
                           Json::Value SessionData::*detail);

// What a good answer without "groups" means for a group tree.
enum class E_MissingGroups {
    KeepTree,   // the tree keeps its groups and the start-up fetch counts a failure (code 6)
    EmptyTree,  // there are no groups: the tree is emptied and the fetch counts a success (73)
};

// A group tree of the start-up fetch (codes 6 and 73): nothing when the navigation view is
// not registered; on code 0 the member "groups" of "result" stored in `tree` when present
// (see E_MissingGroups when not); then the answer's code goes to the navigation view and the
// start-up dialog (CViewData::NotifyTreeAnswer).
void ParseGroupTreeAnswer(CViewData& view, E_RequestCode code, bool ok, CAnswer& answer,
                          Json::Value SessionData::*tree, E_MissingGroups missing);

// One member of a record read from (or sent as) a JSON object: its key and the text or int
// member of `Record` it fills.
template <class Record>
struct T_RecordField {
    const char* key;
    std::string Record::*text;
    int Record::*number;
};

// The keys of `fields`, in their order: what a row reader asks a wholelist::CRow for.
template <class Record, size_t N>
std::vector<const char*> FieldKeys(const T_RecordField<Record> (&fields)[N])
{
    std::vector<const char*> keys;
    for (const T_RecordField<Record>& field : fields)
        keys.push_back(field.key);
    return keys;
}

// `record`'s members from a row read with FieldKeys(fields), by the readers' rules.
template <class Record, size_t N>
void ReadFields(const wholelist::CRow& row, const T_RecordField<Record> (&fields)[N], Record& record)
{
    for (size_t i = 0; i < N; ++i) {
        if (fields[i].text)
            jsonread::AsText(row[i], record.*fields[i].text);
        else
            jsonread::AsInt(row[i], record.*fields[i].number);
    }
}

// Appends to `rows` every element of the "list" of `result`, in order, as
// `read(row, totalSize)` makes it from the members `keys` of the element (a
// wholelist::CRow), "totalSize" (0 when absent) read once; nothing when `result` has no
// "list".
template <class Row, class ReadRow>
void AppendListRows(const Json::Value& result, std::vector<Row>& rows, const std::vector<const char*>& keys,
                    ReadRow read)
{
    if (!jsonread::Has(result, "list"))
        return;
    const int totalSize = jsonread::IntOr(result, "totalSize");
    const jsonread::Elements list(jsonread::Member(result, "list"));
    rows.reserve(rows.size() + list.size());
    for (const Json::Value& element : list)
        rows.push_back(read(wholelist::CRow::FromTree(element, keys), totalSize));
}

// A whole list read in one pass (WholeList.h) with the shape of CViewData::RunResultParser:
// nothing when the receiver is not registered; the head read (the list walked with it when
// `walkList`), then `read(head)`; `keep(head, resultCode)` under the cache lock; the result
// posted. False, touching nothing, when simdjson cannot read the text whole (`read` false
// too): the code's parser then reads it.
template <class Read, class Keep>
bool RunOnePassReader(CViewData& view, E_RequestCode code, const wholelist::CPlainText& text, bool walkList,
                      Read read, Keep keep)
{
    if (!view.HasReceiver(code))
        return true;
    wholelist::ListHead head;
    if (!wholelist::ReadHead(text, head, walkList) || !read(head))
        return false;
    std::unique_ptr<RequestResult> result = CViewData::MakeResult(head);
    {
        auto lock = view.LockCache();
        keep(head, result->code);
    }
    view.NotifyResult(code, std::move(result));
    return true;
}

// The typed rows of a list in one pass (RunOnePassReader): `rows` emptied; on code 0 every
// row of "list" appended as `read(row, head)` makes it; the fill recorded for the answer.
template <class Row, class ReadRow>
bool ReadListRowsInOnePass(CViewData& view, E_RequestCode code, const wholelist::CPlainText& text,
                           const std::vector<const char*>& keys, std::vector<Row>& rows, ReadRow read)
{
    std::vector<Row> readRows;
    const auto readList = [&](const wholelist::ListHead& head) {
        const bool fill = head.hasCode && head.code == 0 && head.hasList;
        if (fill)
            readRows.reserve(head.scannedRows);
        return wholelist::CRowReader(keys).Read(text, head, [&](const wholelist::CRow& row) {
            if (fill)
                readRows.push_back(read(row, head));
            return true;
        });
    };
    return RunOnePassReader(view, code, text, false, readList, [&](const wholelist::ListHead& head, int resultCode) {
        rows = std::vector<Row>();
        if (resultCode == 0)
            rows = std::move(readRows);
        view.RecordFill(&rows);
    });
}
