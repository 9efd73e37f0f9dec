#pragma once
// Helpers shared by the statement tests: answers written as UTF-8 JSON in the tests are
// turned into what the parser really receives (every string GBK), and fixture files are
// found under the source tree.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <json/json.h>

#include "codepage.h"

namespace statement_test {

inline std::string Gbk(const std::wstring& text) { return codepage::WideToGbk(text); }

// Every string in the tree converted from UTF-8 to GBK, as the session object hands it over.
inline void ConvertStringsToGbk(Json::Value& value) {
    if (value.isString()) {
        value = Json::Value(codepage::WideToGbk(codepage::Utf8ToWide(value.asString())));
    } else if (value.isArray() || value.isObject()) {
        for (Json::Value& child : value) ConvertStringsToGbk(child);
    }
}

// Parses UTF-8 JSON text and converts its strings to GBK; fails the test on bad JSON.
inline Json::Value GbkJson(const std::string& utf8Json) {
    Json::CharReaderBuilder builder;
    Json::Value root;
    std::string errors;
    std::istringstream in(utf8Json);
    EXPECT_TRUE(Json::parseFromStream(builder, in, &root, &errors)) << errors;
    ConvertStringsToGbk(root);
    return root;
}

inline std::string SourcePath(const std::string& relative) {
    return std::string(DESKLOR_SOURCE_DIR) + "/" + relative;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot open " << path;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace statement_test
