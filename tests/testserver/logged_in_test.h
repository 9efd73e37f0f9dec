#pragma once

#include <gtest/gtest.h>

#include "fixture.h"
#include "test_client.h"

// A fixture server with a client that has exchanged its key and logged in as the demo admin.
class LoggedInServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(client.exchangeKey());
        ASSERT_EQ(client.login("admin", "123456"), 0);
    }

    testserver::Fixture server;
    testclient::TestClient client {server.baseUrl()};
};
