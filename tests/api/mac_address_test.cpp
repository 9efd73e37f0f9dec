// The login's MAC address from a made-up /sys/class/net tree.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "api/MacAddress.h"

namespace fs = std::filesystem;

namespace {

class MacAddress : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time apart. Tests within one
    // process share the path, so the destructor has to clear the tree before the next one builds
    // its own.
    MacAddress() : root(fs::temp_directory_path() / ("desklor-net-" + std::to_string(::getpid()))) {}
    ~MacAddress() override { fs::remove_all(root); }

    // One interface; `device` false makes it virtual.
    void AddInterface(const std::string& name, int type, int index, const std::string& address, bool device = true,
                      bool wireless = false)
    {
        const fs::path dir = root / name;
        fs::create_directories(dir);
        std::ofstream(dir / "type") << type << "\n";
        std::ofstream(dir / "ifindex") << index << "\n";
        std::ofstream(dir / "address") << address << "\n";
        // The marks are empty directories: a virtual or wired interface is shown by the entry
        // being absent, not by a value in a file.
        if (device)
            fs::create_directories(dir / "device");
        if (wireless)
            fs::create_directories(dir / "wireless");
    }

    fs::path root;
};

TEST_F(MacAddress, TakesTheWiredAdapterWithTheLowestIndex)
{
    AddInterface("lo", 772, 1, "00:00:00:00:00:00", false);
    AddInterface("docker0", 1, 2, "02:42:ac:11:00:01", false);
    AddInterface("wlan0", 1, 3, "aa:bb:cc:dd:ee:ff", true, true);
    AddInterface("enp5s0", 1, 6, "00:1a:2b:3c:4d:5f");
    // Wins with index 4 over enp5s0 with 6, though added later. lo, docker0, wlan0 and eth9 have
    // lower indexes, so each must be ruled out on other grounds.
    AddInterface("eno1", 1, 4, "00:1a:2b:3c:4d:5e");
    AddInterface("ib0", 32, 5, "80:00:00:48:fe:80");
    AddInterface("eth9", 1, 2, "00:00:00:00:00:00");  // no address yet
    for (int run = 0; run < 3; ++run)
        EXPECT_EQ(FindLoginMacAddress(root.string()), "001A2B3C4D5E");
}

TEST_F(MacAddress, NoWiredAdapterGivesAnEmptyText)
{
    AddInterface("lo", 772, 1, "00:00:00:00:00:00", false);
    AddInterface("veth0", 1, 2, "02:42:ac:11:00:02", false);
    // Wired, with a device and type 1, so only its malformed address rules it out.
    AddInterface("eth0", 1, 3, "garbage");
    EXPECT_EQ(FindLoginMacAddress(root.string()), "");
    EXPECT_EQ(FindLoginMacAddress((root / "missing").string()), "");
}

}  // namespace
