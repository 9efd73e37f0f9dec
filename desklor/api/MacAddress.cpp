/*
 * Chooses one network adapter by reading the small text files the kernel keeps for each interface
 * and returns its hardware address as bare hex digits. The search walks the directory once and
 * skips an entry that fails the adapter test or whose address or index cannot be read. Of the rest
 * it keeps the lowest index. A directory that cannot be opened gives an empty string.
 */
#include "MacAddress.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr int kArpEthernet = 1;  // ARPHRD_ETHER

std::string FirstLine(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

bool ReadInt(const fs::path& file, long& value)
{
    const std::string text = FirstLine(file);
    // A file that cannot be opened and one with an empty first line both end here.
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    // strtol moves `end` only when it read a number, so "abc" fails while "12x" gives 12.
    return end != text.c_str();
}

bool Exists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

// "00:1a:2b:3c:4d:5e" -> "001A2B3C4D5E"; "" unless six bytes, not all zero.
std::string FormatAddress(const std::string& text)
{
    unsigned bytes[6];
    char tail = 0;
    // The trailing %c catches extra text: "00:1a:2b:3c:4d:5e:6f" yields seven conversions and is
    // refused instead of being cut to six bytes.
    if (std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%c", &bytes[0], &bytes[1], &bytes[2], &bytes[3],
                    &bytes[4], &bytes[5], &tail) != 6)
        return std::string();
    unsigned any = 0;
    for (unsigned b : bytes)
        any |= b;
    if (!any)
        return std::string();
    char out[13];
    std::snprintf(out, sizeof out, "%02X%02X%02X%02X%02X%02X", bytes[0], bytes[1], bytes[2], bytes[3], bytes[4],
                  bytes[5]);
    return out;
}

bool IsWiredEthernet(const fs::path& adapter)
{
    long type = 0;
    if (!ReadInt(adapter / "type", type) || type != kArpEthernet)
        return false;  // loopback is type 772, tunnels and others differ too
    if (!Exists(adapter / "device"))
        return false;  // virtual: bridge, veth, bond, tun/tap, container links
    if (Exists(adapter / "wireless") || Exists(adapter / "phy80211"))
        return false;
    return true;
}

}  // namespace

std::string FindLoginMacAddress(const std::string& netClassDir)
{
    std::error_code error;
    fs::directory_iterator it(netClassDir, error);
    if (error)
        return std::string();
    long bestIndex = LONG_MAX;
    std::string best;
    for (const fs::directory_entry& entry : it) {
        const fs::path adapter = entry.path();
        if (!IsWiredEthernet(adapter))
            continue;
        const std::string mac = FormatAddress(FirstLine(adapter / "address"));
        long index = 0;
        if (mac.empty() || !ReadInt(adapter / "ifindex", index))
            continue;
        // Directory order is unspecified, so the index decides: with 3 met before 2, 2 replaces
        // it.
        if (index < bestIndex) {
            bestIndex = index;
            best = mac;
        }
    }
    return best;
}
