#pragma once
// The fixture of the template, exchange-rate and risk-rule request tests: a recording session
// object logged in with the token "tk", and the check of what its builders sent.
#include <gtest/gtest.h>

#include "ApiTestSupport.h"

class FamilyRequestsTest : public ::testing::Test {
protected:
    FamilyRequestsTest()
    {
        view.SetSessionKey(CCodeFile::GenerateRandmd5());
        auto lock = view.LockCache();
        view.m_pSession->m_token = "tk";
    }

    // The requests sent so far are exactly `expected`, in order (code, plain body, path).
    void ExpectSent(const std::vector<SentRequest>& expected)
    {
        ASSERT_EQ(view.sent.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "request " << i << ", code " << expected[i].code);
            EXPECT_EQ(view.sent[i].code, expected[i].code);
            EXPECT_EQ(view.sent[i].body, expected[i].body);
            EXPECT_EQ(view.sent[i].path, expected[i].path);
        }
    }

    // The codes of the results `window` received, in order; each must be a result of `code`.
    static std::vector<int> ResultCodes(RecordingReceiver& window, int code)
    {
        std::vector<int> codes;
        for (CNotification& note : window.Take()) {
            EXPECT_EQ(note.Id(), static_cast<WPARAM>(code));
            EXPECT_EQ(note.Kind(), E_NotifyPayload::Result);
            codes.push_back(note.Result() ? note.Result()->code : -1);
        }
        return codes;
    }

    RecordingViewData view;
};
