// Loading an XML file never reads past its text, even when the file ends inside a UTF-8
// character whose lead byte announces more bytes than there are. TinyXML is not built with
// the sanitizers, so a read past its buffer goes unseen there; here every new[] made while a
// file loads (TinyXML's own loading reads the file into one of exactly its length) ends where
// an unreadable page begins, and a read past it ends the process.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>

#include "config/XmlConfig.h"
#include "config_test_folder.h"

namespace {

std::atomic<bool> g_guardArrays{false};

// The blocks placed before a guard page: the mapping and the address handed out.
struct GuardedBlock {
    void* mapping = nullptr;
    size_t length = 0;
    void* user = nullptr;
};
std::mutex g_blocksMutex;
GuardedBlock g_blocks[256];

void* GuardedAllocation(size_t size)
{
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const size_t dataPages = (size + page - 1) / page + 1;  // never empty, so `user` lies in the mapping
    const size_t length = (dataPages + 1) * page;
    void* mapping = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        throw std::bad_alloc();
    char* guard = static_cast<char*>(mapping) + dataPages * page;
    ::mprotect(guard, page, PROT_NONE);
    // Ending at a page boundary keeps any element type aligned: its size divides the block's.
    void* user = guard - size;
    std::lock_guard<std::mutex> lock(g_blocksMutex);
    for (GuardedBlock& block : g_blocks)
        if (!block.mapping) {
            block = {mapping, length, user};
            return user;
        }
    std::abort();  // more guarded blocks alive than any load makes
}

bool FreedGuardedAllocation(void* user)
{
    std::lock_guard<std::mutex> lock(g_blocksMutex);
    for (GuardedBlock& block : g_blocks)
        if (block.mapping && block.user == user) {
            ::munmap(block.mapping, block.length);
            block = GuardedBlock();
            return true;
        }
    return false;
}

// Every new[] while set, in this process only.
class GuardedArrays {
public:
    GuardedArrays() { g_guardArrays = true; }
    ~GuardedArrays() { g_guardArrays = false; }
};

class XmlReadPastEnd : public share_test::CurrentFolderTest {};

}  // namespace

void* operator new[](std::size_t size)
{
    if (g_guardArrays)
        return GuardedAllocation(size);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete[](void* p) noexcept
{
    if (p && !FreedGuardedAllocation(p))
        std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    operator delete[](p);
}

TEST_F(XmlReadPastEnd, AFileEndingInsideACharacterIsReadOnlyToItsEnd)
{
    const char* const cut[] = {"<a v=\"\xF0", "<a>\xE4\xB8", "<Config><ServerInfo><Server ServerName=\"\xE4\xB8\x8A\xd5",
                               "<a b=\"c\"/><\xF4"};
    for (const char* bytes : cut) {
        WriteFile("cut.xml", bytes);
        EXPECT_EXIT(
            {
                GuardedArrays guarded;
                TiXmlDocument document;
                ::_exit(LoadTiXmlDoc(document, L"cut.xml", TIXML_ENCODING_UTF8) ? 1 : 0);
            },
            testing::ExitedWithCode(0), "")
            << bytes;
    }
}
