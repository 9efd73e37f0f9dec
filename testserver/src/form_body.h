#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testserver {

// One name=value pair of a form body, decoded, in the order it was sent.
struct FormField {
    std::string name;
    std::string value;
    bool operator==(const FormField& other) const { return name == other.name && value == other.value; }
};
using FormFields = std::vector<FormField>;

// Decodes an application/x-www-form-urlencoded body as a server's form decoder does: pairs
// split at "&", name and value at the first "=", "%XX" becomes its byte and "+" a blank.
// Stricter than most decoders so that a client's escaping mistakes show instead of silently
// changing a value: an empty pair, a pair without "=", a "%" without two hexadecimal digits
// and text that is not UTF-8 after decoding are refused with a reason.
bool parseFormBody(const std::string& body, FormFields& fields, std::string& error);

bool isValidUtf8(const std::string& text);

// The first field of that name, or null.
const FormField* findField(const FormFields& fields, const std::string& name);

}  // namespace testserver
