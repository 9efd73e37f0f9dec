#pragma once

#include <string>

namespace testserver {

// Standard alphabet (A-Z, a-z, 0-9, "+", "/"), "=" padding, no line breaks.
std::string encodeBase64(const std::string& bytes);
void appendBase64(std::string& text, const unsigned char* bytes, size_t size);

// Strict decoding: the text must be a whole number of 4-character groups of the standard
// alphabet, with "=" only as the last one or two characters. Anything else (a blank that was
// once a "+", a stray escape, a cut-off text) is refused, so a client's encoding mistakes show.
bool decodeBase64(const std::string& text, std::string& bytes);

}  // namespace testserver
