/*
 * Answers Windows-style questions about the machine and wraps thread naming and library loading.
 * The MAC lookup walks the getifaddrs list, keeps the entries that IsWiredEthernet accepts and
 * formats the best-ranked one. The other functions are independent of it and share no state with
 * it.
 */
#include "system/SystemInfo.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <pthread.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "w32module.h"
#include "w32thread.h"

namespace {

struct Adapter {
    bool virtualOnly;
    unsigned index;
    unsigned char address[6];
};

bool PathExists(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0;
}

// An interface can appear once per address family; the AF_PACKET entry is the one that carries the
// hardware address. Wireless adapters also report the Ethernet type, so they are told apart by
// their folders under /sys/class/net.
bool IsWiredEthernet(const ifaddrs& entry) {
    if (!entry.ifa_addr || entry.ifa_addr->sa_family != AF_PACKET || (entry.ifa_flags & IFF_LOOPBACK)) return false;
    const auto* link = reinterpret_cast<const sockaddr_ll*>(entry.ifa_addr);
    if (link->sll_hatype != ARPHRD_ETHER || link->sll_halen != 6) return false;
    const std::string folder = std::string("/sys/class/net/") + entry.ifa_name;
    return !PathExists(folder + "/wireless") && !PathExists(folder + "/phy80211");
}

}  // namespace

DWORD GetMacByGetAdaptersAddr(std::string& mac) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return 0;
    std::vector<Adapter> adapters;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!IsWiredEthernet(*entry)) continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        // An interface without a "device" entry in sysfs, such as a bridge, has no hardware behind
        // it and is marked virtual.
        Adapter adapter{!PathExists(std::string("/sys/class/net/") + entry->ifa_name + "/device"),
                        static_cast<unsigned>(link->sll_ifindex), {}};
        std::copy(link->sll_addr, link->sll_addr + 6, adapter.address);
        adapters.push_back(adapter);
    }
    freeifaddrs(list);
    if (adapters.empty()) return 0;
    // A hardware adapter with index 3 beats a virtual one with index 2; the index decides only
    // between two of the same sort. The list must not be empty here, since the iterator is
    // dereferenced.
    const Adapter& first = *std::min_element(adapters.begin(), adapters.end(), [](const Adapter& a, const Adapter& b) {
        return a.virtualOnly != b.virtualOnly ? !a.virtualOnly : a.index < b.index;
    });
    // Six pairs of digits and five dashes take 17 characters, plus the terminator.
    char text[18];
    const unsigned char* b = first.address;
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
    mac = text;
    return 1;
}

std::string OsNameForVersion(DWORD major, DWORD minor) {
    struct Row {
        DWORD major, minor;
        const char* name;
    };
    static const Row kNames[] = {
        {5, 0, "Windows 2000"}, {5, 1, "Windows XP"}, {5, 2, "Windows 2003"},
        {6, 0, "Windows vista"}, {6, 1, "Windows 7"}, {6, 2, "Windows 10"},
    };
    // Both numbers must match a row, so 6.3 falls through to the plain "Windows", as does the 0.0
    // passed by GetOsInfo.
    for (const Row& row : kNames)
        if (row.major == major && row.minor == minor) return row.name;
    return "Windows";
}

// This system has no Windows version number to report.
std::string GetOsInfo() { return OsNameForVersion(0, 0); }

std::wstring GetExeVersion(const wchar_t*) { return std::wstring(); }
std::wstring GetSoftExternVersion(const wchar_t*) { return std::wstring(); }

void SetThreadName(DWORD threadId, const char* name) {
    if (!name || (threadId != static_cast<DWORD>(-1) && threadId != GetCurrentThreadId())) return;
    // Linux refuses a thread name longer than 15 bytes, so the name is cut; the zeroed array
    // supplies the terminator.
    char shortName[16] = {};
    std::memcpy(shortName, name, std::min<size_t>(std::strlen(name), sizeof shortName - 1));
    pthread_setname_np(pthread_self(), shortName);
}

CLoadLibHelper::CLoadLibHelper(const wchar_t* dll, const char* proc) {
    if (!dll) return;
    m_hModule = LoadLibraryW(dll);
    if (m_hModule && proc) m_pProc = GetProcAddress(m_hModule, proc);
}

CLoadLibHelper::~CLoadLibHelper() {
    // Freeing the library can invalidate m_pProc, so the object has to outlive any call made
    // through it.
    if (m_hModule) FreeLibrary(m_hModule);
}
