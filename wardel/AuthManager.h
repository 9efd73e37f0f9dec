#pragma once
// The gateway object handed out by GetWardelObj: the console's auth::iWardel, forwarding
// every operation to its transport.

#include "ClientNet.h"
#include "UserAuthParser.h"
#include "wardel/Wardel.h"

class CAuthManager final : public auth::iWardel {
public:
    CAuthManager() = default;
    CAuthManager(const CAuthManager&) = delete;
    CAuthManager& operator=(const CAuthManager&) = delete;

    bool Start(const wchar_t* baseUrl, const std::vector<int>& list) override;
    void Stop() override;
    void Release() override;
    void SetCallback(iAuthNotify* notify) override;
    void PostRequest(auth::T_AuthRequest request) override;

private:
    // Freed only through Release.
    ~CAuthManager();

    CClientNet m_net;
    // The user's service data (auth::iServiceDispose); none of the gateway's operations uses
    // it. Destroyed before the transport.
    CUserAuthParser m_userAuth;
};
