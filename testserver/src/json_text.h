#pragma once

#include <string>

#include <json/value.h>

namespace testserver {

// Appends the compact UTF-8 JSON text of a value, byte for byte as jsoncpp's stream writer
// writes it with no indentation and "emitUTF8" (members in key order, reals with 17
// significant digits), but straight into `out`: no member-name lists, no stream, no copy.
void appendJsonText(std::string& out, const Json::Value& value, const char* hiddenMember = nullptr);

// The same text as a new string.
std::string jsonText(const Json::Value& value);

// A JSON text read back; null when it is not JSON.
Json::Value readJsonText(const std::string& text);

}  // namespace testserver
