#pragma once
// Fixtures of the template, exchange-rate and risk-rule request tests: every window of a
// session object open, and a recording session object logged in with the token "tk".
#include <functional>

#include <gtest/gtest.h>

#include "ApiTestSupport.h"

// A recording window in every slot of `view`, registered for the life of this object.
class TemplateAllWindows {
public:
    explicit TemplateAllWindows(CViewData& view) : m_view(view)
    {
        for (int slot = 0; slot < WND_SLOT_COUNT; ++slot)
            m_view.Slot(static_cast<E_WindowSlot>(slot)).Register(&m_windows[slot]);
    }
    ~TemplateAllWindows()
    {
        for (int slot = 0; slot < WND_SLOT_COUNT; ++slot)
            m_view.Slot(static_cast<E_WindowSlot>(slot)).Unregister(&m_windows[slot]);
    }
    TemplateAllWindows(const TemplateAllWindows&) = delete;
    TemplateAllWindows& operator=(const TemplateAllWindows&) = delete;

    RecordingReceiver& operator[](int slot) { return m_windows[slot]; }
    // Closes the window of `slot`.
    void Close(E_WindowSlot slot) { m_view.Slot(slot).Unregister(&m_windows[slot]); }

private:
    CViewData& m_view;
    RecordingReceiver m_windows[WND_SLOT_COUNT];
};

class TemplateFamilyRequestsTest : public ::testing::Test {
protected:
    TemplateFamilyRequestsTest()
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

    // For each of `failures`, then a failed exchange: a good answer fills the cache of `code`
    // (`cacheSize` not 0), the failure must empty it. The results stay with the windows, in
    // the order good, failure, good, failure ...
    void ExpectEachFailureEmpties(int code, const std::string& good, const std::vector<std::string>& failures,
                                  const std::function<size_t()>& cacheSize)
    {
        for (size_t i = 0; i <= failures.size(); ++i) {
            SCOPED_TRACE(i < failures.size() ? failures[i] : std::string("failed exchange"));
            view.Answer(code, good);
            ASSERT_NE(cacheSize(), 0u);
            if (i < failures.size())
                view.Answer(code, failures[i]);
            else
                view.Fail(code);
            EXPECT_EQ(cacheSize(), 0u);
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

// Names the instances of a test parametrized by a case with a request code by that code.
struct TemplateCaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        return std::to_string(info.param.code);
    }
};

