#pragma once
#include <string>

// The MAC address the login sends: twelve upper-case hexadecimal digits without separators
// ("001A2B3C4D5E") of the machine's first wired Ethernet adapter, or "" when it has none.
// The adapter is chosen the same way every run: among the interfaces under `netClassDir`
// (the kernel's /sys/class/net) that are Ethernet (type 1), backed by a device (not
// virtual: no bridges, veth, tunnels, containers' links), not wireless and not loopback,
// the one with the lowest interface index; an all-zero address is skipped.
std::string FindLoginMacAddress(const std::string& netClassDir = "/sys/class/net");
