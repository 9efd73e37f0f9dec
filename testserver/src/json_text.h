#pragma once

#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

namespace testserver {

// Appends the compact UTF-8 JSON text of a value, byte for byte as jsoncpp's stream writer
// writes it with no indentation and "emitUTF8" (members in key order, reals with 17
// significant digits), but straight into `out`: no member-name lists, no stream, no copy.
void appendJsonText(std::string& out, const Json::Value& value, const char* hiddenMember = nullptr);

// The same text as a new string.
std::string jsonText(const Json::Value& value);

// The compact text of one JSON object made member by member, byte for byte as appendJsonText
// writes the same object as a tree (members in key order, whatever order they are added in),
// without the tree: a generated report row costs a few allocations instead of one per member.
// Each key is added once; keys are plain ASCII without NUL.
class ObjectText {
public:
    void add(const char* key, const Json::Value& value);
    void add(const char* key, const std::string& text);
    void add(const char* key, const char* text);
    void add(const char* key, double value);
    void add(const char* key, long long value);
    void add(const char* key, int value) { add(key, static_cast<long long>(value)); }

    // The object's text, exactly as long as it needs to be.
    std::string text();
    // Empty again, keeping the room it has, for the next object.
    void clear();

private:
    struct Member {
        const char* key;
        size_t from;  // the written value in m_values
        size_t to;
    };
    void added(const char* key, size_t from);

    std::vector<Member> m_members;
    std::string m_values;
};

// A row's JSON text as the tables keep it: shared, never changed in place. An answer being sent
// holds the texts of its rows, so a table may grow or replace a row meanwhile without a lock and
// without waiting for a slow reader.
using RowText = std::shared_ptr<const std::string>;

// `text` kept as a row's text, in exactly the room it needs.
RowText keepRowText(std::string text);

// A JSON text read back; null when it is not JSON.
Json::Value readJsonText(const std::string& text);

}  // namespace testserver
