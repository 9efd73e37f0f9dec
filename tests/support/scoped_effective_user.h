#pragma once
// A writer with another user's rights while it lives (as root: seteuid and back), for the
// tests of what a person without root's rights may write. The whole process takes those
// rights meanwhile (every thread), so only what the test does in that time should touch files.
// A user who is not root can only be himself: UnprivilegedUser() is then his own uid.
#include <gtest/gtest.h>
#include <unistd.h>

class ScopedEffectiveUser {
public:
    explicit ScopedEffectiveUser(uid_t uid) : m_former(geteuid()), m_set(seteuid(uid) == 0) {}
    ~ScopedEffectiveUser()
    {
        if (m_set) {
            EXPECT_EQ(seteuid(m_former), 0);
        }
    }
    ScopedEffectiveUser(const ScopedEffectiveUser&) = delete;
    ScopedEffectiveUser& operator=(const ScopedEffectiveUser&) = delete;
    bool IsSet() const { return m_set; }

private:
    uid_t m_former;
    bool m_set;
};

constexpr uid_t kOtherUser = 65534;  // nobody

// A user without root's rights: nobody where the tests run as root, else the user himself.
inline uid_t UnprivilegedUser() { return geteuid() == 0 ? kOtherUser : geteuid(); }
