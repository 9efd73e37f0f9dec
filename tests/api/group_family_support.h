/*
 * Gives the request tests a view with a known login token and three list rights, and puts one
 * recording window into every slot. A derived test sends requests or feeds answers through the
 * view, then checks the wire or reads what each window was told. Notes takes a window's
 * notifications out, while NoteCount sums what all windows still hold. Session fields are read and
 * written under the cache lock.
 */
#pragma once
// Shared fixture of the group, master-account and sub-account request tests: a recording
// session object with a login token, the list rights and every window registered.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ApiTestSupport.h"

namespace familytest {

constexpr const char* kToken = "T0K";

using ::WireCase;

class FamilyTest : public ::testing::Test {
protected:
    FamilyTest()
    {
        view.SetSessionKey(CCodeFile::GenerateRandmd5());
        {
            auto lock = view.LockCache();
            view.m_pSession->m_token = kToken;
            for (const wchar_t* right : {L"manager:list:query", L"primary:list:query", L"subaccount:list:query"})
                view.m_pSession->m_rights.push_back(CString(right));
        }
        for (int slot = 0; slot < WND_SLOT_COUNT; ++slot)
            Register(static_cast<E_WindowSlot>(slot));
    }
    ~FamilyTest() override
    {
        // The windows are declared after the view and so die before it; unregistering here keeps
        // the slots from pointing at destroyed receivers.
        for (int slot = 0; slot < WND_SLOT_COUNT; ++slot)
            Unregister(static_cast<E_WindowSlot>(slot));
    }

    void Register(E_WindowSlot slot) { view.Slot(slot).Register(&windows[slot]); }
    void Unregister(E_WindowSlot slot) { view.Slot(slot).Unregister(&windows[slot]); }
    std::vector<CNotification> Notes(E_WindowSlot slot) { return windows[slot].Take(); }
    size_t NoteCount()
    {
        size_t count = 0;
        for (RecordingReceiver& window : windows)
            count += window.Count();
        return count;
    }

    void ExpectWire(const std::vector<WireCase>& cases) { ::ExpectWire(view, kToken, cases); }

    // The number of current-log refreshes sent since the last clear.
    size_t CurrentLogRefreshes() const { return view.SentCount(REQ_LOG_QUERY_CURRENT_LOGS); }

    // The pointer to member lets one helper serve every Json::Value field; the caller gets a copy
    // made under the lock.
    Json::Value Cached(Json::Value SessionData::*member)
    {
        auto lock = view.LockCache();
        return view.m_pSession.get()->*member;
    }
    void SetCached(Json::Value SessionData::*member, const Json::Value& value)
    {
        auto lock = view.LockCache();
        view.m_pSession.get()->*member = value;
    }

    RecordingViewData view;
    RecordingReceiver windows[WND_SLOT_COUNT];
};

}  // namespace familytest
