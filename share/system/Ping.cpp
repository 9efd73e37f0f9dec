/*
 * Measures round trips with ICMP echo requests over IPv4. Ping opens one socket, resolves the
 * host, then alternates SendEchoRequest with AwaitReply, which polls and passes packets to
 * RecvEchoReply until one matches. The send tick travels inside the packet and comes back in the
 * reply, so no table of pending requests is needed. The object remembers just the identifier and
 * sequence of its last request, so a reply has to be collected before the next send.
 */
#include "system/Ping.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/ip.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "w32time.h"

namespace {

constexpr unsigned char kEchoRequest = 8;
constexpr unsigned char kEchoReply = 0;
// Leaves room for the 45-byte reply behind the longest possible IP header, 15 * 4 = 60 bytes,
// which a raw socket delivers too.
constexpr int kReceiveSize = 321;
// The packet is the 8-byte ICMP header, one zero byte, the tick in bytes 9 to 12 and a 32-byte
// pattern: 45 bytes. The tick is unaligned, hence the memcpy on both sides.
constexpr int kSendTimeOffset = 9;

// These counters are shared by the CPing objects of the process; being atomic, they give threads
// that ping at once different numbers until the 16 bits wrap.
std::atomic<unsigned short> g_nextIdentifier{1};
std::atomic<unsigned short> g_nextSequence{1};

// Prefers the unprivileged datagram socket; the kernel then fills in the identifier and
// hands back only the ICMP part of replies to this socket.
int OpenIcmpSocket() {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd >= 0) {
        const int on = 1;
        // A datagram socket hands over no IP header, so the time-to-live has to be requested as
        // control data; without it RecvEchoReply reports 0.
        setsockopt(fd, IPPROTO_IP, IP_RECVTTL, &on, sizeof on);
        return fd;
    }
    return socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
}

bool IsRawSocket(int fd) {
    int type = 0;
    socklen_t length = sizeof type;
    return getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_RAW;
}

bool Resolve(const char* host, sockaddr_in& address) {
    if (!host || !*host) return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return false;
    std::memcpy(&address, found->ai_addr, sizeof address);
    freeaddrinfo(found);
    return true;
}

DWORD ReadDword(const unsigned char* p) {
    DWORD value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

}  // namespace

// Adds the 16-bit words in memory order, folds the carries back in and returns the complement. The
// second fold is needed because the first can carry again: 0x1FFFF folds to 0x10000, then to
// 0x10001, whose low 16 bits are 0x0001.
unsigned short CPing::in_cksum(unsigned short* data, int length) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    unsigned long sum = 0;
    for (; length > 1; length -= 2, bytes += 2) {
        unsigned short word;
        std::memcpy(&word, bytes, sizeof word);
        sum += word;
    }
    if (length == 1) sum += *bytes;
    sum = (sum >> 16) + (sum & 0xFFFF);
    sum += sum >> 16;
    return static_cast<unsigned short>(~sum);
}

int CPing::SendEchoRequest(unsigned socket, sockaddr_in* to) {
    if (!to) return -1;
    unsigned char packet[kPacketSize] = {};
    m_identifier = g_nextIdentifier++;
    m_sequence = g_nextSequence++;
    packet[0] = kEchoRequest;
    std::memcpy(packet + 4, &m_identifier, 2);
    std::memcpy(packet + 6, &m_sequence, 2);
    const DWORD sentAt = GetTickCount();
    std::memcpy(packet + kSendTimeOffset, &sentAt, 4);
    for (int i = 0; i < 32; ++i) packet[13 + i] = static_cast<unsigned char>(0x20 + i);
    // The checksum has to be taken last, with its own field (bytes 2 and 3) still zero.
    const unsigned short checksum = in_cksum(reinterpret_cast<unsigned short*>(packet), kPacketSize);
    std::memcpy(packet + 2, &checksum, 2);
    return static_cast<int>(sendto(static_cast<int>(socket), packet, kPacketSize, 0,
                                   reinterpret_cast<sockaddr*>(to), sizeof *to));
}

int CPing::WaitReadable(int socket, int milliseconds) {
    pollfd entry{socket, POLLIN, 0};
    // poll treats a negative time-out as "wait for ever", so it is clamped to 0.
    return poll(&entry, 1, milliseconds < 0 ? 0 : milliseconds);
}

int CPing::WaitForEchoReply(unsigned socket) { return WaitReadable(static_cast<int>(socket), kReplyWaitMs); }

DWORD CPing::RecvEchoReply(unsigned socket, sockaddr_in* from, unsigned char* ttl) {
    const int fd = static_cast<int>(socket);
    unsigned char buffer[kReceiveSize];
    char control[64];
    sockaddr_in sender{};
    iovec part{buffer, sizeof buffer};
    msghdr message{};
    message.msg_name = &sender;
    message.msg_namelen = sizeof sender;
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t received = recvmsg(fd, &message, 0);
    if (received <= 0) return 0;
    // The sender is stored for whatever packet arrived, even one rejected further down.
    if (from) *from = sender;

    // A raw socket delivers the IP header too (and every ICMP packet of the host, our own
    // requests to the loopback included); a datagram socket only the ICMP part of replies.
    const unsigned char* icmp = buffer;
    ssize_t length = received;
    int replyTtl = -1;
    const bool raw = IsRawSocket(fd);
    if (raw) {
        // The low four bits of the first byte count 32-bit words: 0x45 gives 5 * 4 = 20 bytes.
        // Byte 8 of that header is the time-to-live.
        const ssize_t headerLength = (buffer[0] & 0x0F) * 4;
        if (length < headerLength) return 0;
        replyTtl = buffer[8];
        icmp += headerLength;
        length -= headerLength;
    } else {
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c))
            if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_TTL) std::memcpy(&replyTtl, CMSG_DATA(c), sizeof(int));
    }
    // At least 13 bytes must be present before the type, the sequence and the echoed tick are
    // read.
    if (length < kSendTimeOffset + 4 || icmp[0] != kEchoReply) return 0;
    unsigned short identifier, sequence;
    std::memcpy(&identifier, icmp + 4, 2);
    std::memcpy(&sequence, icmp + 6, 2);
    // On a datagram socket the identifier is the kernel's own choice, so it can be compared only
    // on a raw one.
    if (sequence != m_sequence || (raw && identifier != m_identifier)) return 0;
    if (ttl) *ttl = static_cast<unsigned char>(replyTtl < 0 ? 0 : replyTtl);
    return ReadDword(icmp + kSendTimeOffset);
}

bool CPing::AwaitReply(int socket, DWORD deadline, T_PingResult& reply) {
    for (;;) {
        // Recomputed on each pass, so unrelated packets cannot prolong the wait. The signed
        // difference survives a wrap of the tick count: deadline 0x100 minus now 0xFFFFFF00 leaves
        // 0x200, or 512 ms.
        const int left = static_cast<int>(deadline - GetTickCount());
        if (left <= 0 || WaitReadable(socket, left) <= 0) return false;
        unsigned char ttl = 0;
        const DWORD sentAt = RecvEchoReply(static_cast<unsigned>(socket), nullptr, &ttl);
        if (sentAt == 0) continue;  // not the reply to this request
        reply.roundTrip = GetTickCount() - sentAt;
        reply.ttl = ttl;
        return true;
    }
}

int CPing::Ping(unsigned count, const char* host, HWND hwnd, char* result) {
    m_hwnd = hwnd;
    const int fd = OpenIcmpSocket();
    if (fd < 0) return -1;
    sockaddr_in target{};
    if (!Resolve(host, target)) {
        close(fd);
        return -1;
    }
    // Starting with true makes a count of 0 succeed once the socket is open and the host is
    // resolved.
    bool answered = true;
    for (unsigned i = 0; i < count && answered; ++i) {
        T_PingResult reply{};
        answered = SendEchoRequest(static_cast<unsigned>(fd), &target) == kPacketSize &&
                   AwaitReply(fd, GetTickCount() + kReplyWaitMs, reply);
        // Each answer overwrites the previous one, so `result` needs room for a single 5-byte
        // T_PingResult.
        if (answered && result) std::memcpy(result, &reply, sizeof reply);
    }
    const int closed = close(fd);
    return answered ? closed : -1;
}
