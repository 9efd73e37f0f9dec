#pragma once
// A server on the small fixture data set (tests/testserver/data/small.json) with a client
// logged in as its administrator "admin" / "123456", and a call that takes the fields in order.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "answer_codes.h"
#include "fixture.h"
#include "test_client.h"

using Fields = std::vector<std::pair<std::string, std::string>>;

inline std::string smallDataPath()
{
    return std::string(DESKLOR_SOURCE_DIR) + "/tests/testserver/data/small.json";
}

class FamilyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(client.exchangeKey());
        ASSERT_EQ(client.login("admin", "123456"), 0);
    }

    // Sends the token and the fields (escaped as the console escapes text values); the answer.
    Json::Value call(const std::string& route, const Fields& fields = {}) { return callAs(client, route, fields); }

    static Json::Value callAs(testclient::TestClient& who, const std::string& route, const Fields& fields)
    {
        std::string body = "token=" + who.loginToken;
        for (const auto& field : fields)
            body += "&" + field.first + "=" + testclient::escapeValue(field.second);
        Json::Value answer;
        who.call(route, body, answer);
        return answer;
    }

    // The answer's code, with the message shown when a check fails.
    static int codeOf(const Json::Value& answer) { return answer["code"].isInt() ? answer["code"].asInt() : -1; }

    // A second client logged in as another administrator of the data set.
    testclient::TestClient loginAs(const std::string& account, const std::string& password)
    {
        testclient::TestClient other(server.baseUrl());
        EXPECT_TRUE(other.exchangeKey());
        EXPECT_EQ(other.login(account, password), 0);
        return other;
    }

    // The operation log's newest entry, as the current-log query answers it.
    Json::Value newestLog()
    {
        const Json::Value answer = call("/log/query_current_logs");
        return answer["result"]["list"][0];
    }

    testserver::Fixture server {smallDataPath()};
    testclient::TestClient client {server.baseUrl()};
};

#define EXPECT_CODE(answer, expected) EXPECT_EQ(codeOf(answer), expected) << (answer).toStyledString()
#define ASSERT_OK(answer) ASSERT_EQ(codeOf(answer), 0) << (answer).toStyledString()
