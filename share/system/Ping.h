#pragma once
// ICMP echo ("ping") over IPv4. It uses the kernel's unprivileged ICMP datagram socket
// where the system allows it (net.ipv4.ping_group_range) and a raw socket otherwise, which
// needs CAP_NET_RAW; without either, Ping fails with -1. Several threads may ping at once.
#include <netinet/in.h>

#include "w32types.h"

// What Ping writes through its `result` argument for each answered request: the round
// trip in milliseconds, then the reply's IP time-to-live (5 bytes, packed).
#pragma pack(push, 1)
struct T_PingResult {
    DWORD roundTrip;
    unsigned char ttl;
};
#pragma pack(pop)

class CPing {
public:
    static constexpr int kPacketSize = 45;
    static constexpr int kReplyWaitMs = 5000;

    // Sends up to `count` echo requests to the first IPv4 address of `host`, each after
    // the previous one's reply, and stops at the first that gets none within 5 seconds.
    // 0 when every request was answered; -1 when none could be sent (no socket, unknown
    // host) or one went unanswered. `result`, when not null, holds a T_PingResult of the
    // last reply.
    int Ping(unsigned count, const char* host, HWND hwnd, char* result);
    // Builds and sends one request; the byte count sent, or -1.
    int SendEchoRequest(unsigned socket, sockaddr_in* to);
    // Waits up to 5 seconds for the socket to become readable: 1, 0 on time-out, -1 on error.
    int WaitForEchoReply(unsigned socket);
    // Receives one packet; for the echo reply to this object's last request, stores the
    // time-to-live and returns the send time it echoes, otherwise returns 0.
    DWORD RecvEchoReply(unsigned socket, sockaddr_in* from, unsigned char* ttl);
    // The RFC 1071 Internet checksum of `length` bytes.
    static unsigned short in_cksum(unsigned short* data, int length);
    void WSAError(const char*) {}

private:
    // Waits for the reply to the last request until the deadline (a tick count).
    bool AwaitReply(int socket, DWORD deadline, T_PingResult& reply);
    int WaitReadable(int socket, int milliseconds);

    HWND m_hwnd = nullptr;
    unsigned short m_identifier = 0;
    unsigned short m_sequence = 0;
};
