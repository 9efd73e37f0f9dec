#pragma once
// The whole lists: the answers the console asks for as one page of up to 1,000,000 rows (the
// report exports 80-84, the fee and margin rows 43 and 52, the risk-rule list 64) and the
// operation log (90). Such an answer is opened into one buffer (Base64 and AES in place, no
// second copy of the text) and read with simdjson's On-Demand parser: a pass over the top
// level finds "code", "message", "totalSize", "tmpId" and where "list" lies, a pass over the
// list reads every field of every row. Values are read by the rules of JsonRead.h, through
// jsonread::Scalar, so a row reads here exactly as it does from a jsoncpp tree.
//
// simdjson indexes a whole document before it reads it, an index about as large as the text.
// So an array longer than kWindowBytes (the list of a whole-list answer) is read in windows:
// a scan of the text finds, outside strings, the commas that part its elements every
// kWindowBytes or so; the top level is read from a skeleton of the text that leaves those
// elements out, and each window ("[" + its elements + "]", copied) is a document of its own.
// The skeleton and every window being JSON is the same as the whole text being JSON, so the
// scan decides nothing: simdjson still reads every byte.
//
// A text simdjson does not read whole (not JSON, cut short, not UTF-8, a number beyond any
// range, comments, ...) is reported as such, and the caller hands it to the jsoncpp reader,
// which decides as it always did; the one-pass reader never half-fills anything.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "JsonRead.h"

namespace wholelist {

// The plain UTF-8 text of an answer, followed by the zero bytes a parser may read past it.
class CPlainText {
public:
    CPlainText() = default;
    // Base64-decodes and decrypts the sealed answer under `key` into one buffer (the text
    // ends at its first NUL, as CCodeFile::AESDecrypt's does); empty when it is not ours.
    static CPlainText Open(const char* sealed, const std::string& key);
    // A copy of a plain text (the key exchange, tests).
    static CPlainText Copy(std::string_view text);

    std::string_view View() const { return std::string_view(m_buffer.data(), m_size); }
    bool Empty() const { return m_size == 0; }
    // Bytes readable from `offset` on, padding included.
    size_t Capacity(size_t offset) const { return m_buffer.size() - offset; }
    const char* Data() const { return m_buffer.data(); }

private:
    std::string m_buffer;  // the text and the padding
    size_t m_size = 0;
};

// How many bytes of an array's elements one window holds at least (the last one fewer).
constexpr size_t kWindowBytes = size_t(1) << 16;

// Where some elements of an array lie in the text: the bytes between the "[" or comma before
// the first of them and the comma or "]" after the last.
using TextSpan = std::pair<size_t, size_t>;  // offset, length

// The top level of a list answer.
struct ListHead {
    bool hasCode = false;      // "code" a number of integral value within int (jsonread::AsIntegral)
    int code = 0;
    bool hasMessage = false;   // "message" a text
    std::string message;       // GBK
    jsonread::Scalar::Kind totalKind = jsonread::Scalar::Kind::Missing;
    int totalInt = 0;          // "totalSize" read by jsonread::AsInt (0 otherwise)
    int totalIntegral = 0;     // "totalSize" read by jsonread::AsIntegral (0 otherwise)
    bool totalIsIntegral = false;
    int tmpId = 0;             // "tmpId" read by jsonread::AsInt (0 otherwise)
    bool hasList = false;      // "result" is an object with a member "list"
    bool listIsNull = false;   // ... whose value is null
    bool listIsArray = false;
    std::vector<TextSpan> windows;  // the array's elements, window by window, when it is one
    size_t rows = 0;           // its elements, when the list was walked
    size_t scannedRows = 0;    // its elements as the scan for windows counted them, when it
                               // was skipped and read in several (0 otherwise)
};

// Reads the top level; false when simdjson cannot read the text whole as a JSON object. With
// `walkList` the list is read too (every field of every row checked, the rows counted), in
// the same pass; without, it is only skipped, for a CRowReader to read. `windowBytes` is the
// reading's window (smaller in tests).
bool ReadHead(const CPlainText& text, ListHead& head, bool walkList, size_t windowBytes = kWindowBytes);

// The members `keys` of one row, by the rules of jsonread (Missing when absent, the last of
// a repeated key wins); an element that is no object has none of them.
class CRow {
public:
    // The same from a row of a jsoncpp tree (the texts stay in the tree).
    static CRow FromTree(const Json::Value& element, const std::vector<const char*>& keys);

    const jsonread::Scalar& operator[](size_t key) const { return m_values[key]; }
    size_t size() const { return m_values.size(); }

private:
    friend class CRowReader;
    std::vector<jsonread::Scalar> m_values;
    std::vector<std::pair<size_t, size_t>> m_textSpans;  // offset, length in m_texts
    std::string m_texts;                                  // the row's texts, GBK
};

// Reads every element of a list answer's array, in order and window by window, each as a
// CRow of `keys`. `row` returns false to stop early (nothing else stops it). False when
// simdjson cannot read the list whole: the caller must then not use what it was given.
class CRowReader {
public:
    explicit CRowReader(std::vector<const char*> keys) : m_keys(std::move(keys)) {}
    bool Read(const CPlainText& text, const ListHead& head, const std::function<bool(const CRow&)>& row) const;

private:
    std::vector<const char*> m_keys;
};

// A whole list kept for a later pass: the opened answer, where its list lies and how many
// rows it holds. Shared, so a writer may keep reading it after the cache let it go.
struct KeptList {
    CPlainText text;
    ListHead head;
    size_t rows = 0;
};

// A whole list as a cache keeps it for a writer: the rows read in one pass (the opened answer
// kept as it is), or the "list" of an answer only jsoncpp could read. Copies share the rows.
class CListRows {
public:
    CListRows() = default;  // no list
    static CListRows Keep(KeptList kept, int total);
    static CListRows FromTree(Json::Value list, int total);

    bool isNull() const { return !m_kept && !m_tree; }
    // The rows a writer finds (none in a list that is no array).
    size_t size() const;
    bool empty() const { return size() == 0; }
    const KeptList* Kept() const { return m_kept.get(); }
    const Json::Value* Tree() const { return m_tree.get(); }
    // The answer's "totalSize" when integral (jsonread::AsIntegral), else -1.
    int Total() const { return m_total; }

private:
    std::shared_ptr<const KeptList> m_kept;
    std::shared_ptr<const Json::Value> m_tree;
    int m_total = -1;
};

}  // namespace wholelist
