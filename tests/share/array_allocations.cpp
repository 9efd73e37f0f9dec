#include "array_allocations.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

std::atomic<bool> g_watching{false};
std::atomic<size_t> g_largestArray{0};
std::atomic<size_t> g_arrayBytes{0};
std::atomic<bool> g_guardArrays{false};

void NoteArray(size_t size)
{
    g_arrayBytes += size;
    size_t seen = g_largestArray;
    while (size > seen && !g_largestArray.compare_exchange_weak(seen, size)) {
    }
}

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
        return nullptr;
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
    std::abort();  // more guarded blocks alive than any test makes
}

// A guarded block may be freed after its GuardedArrays has gone, so every delete[] looks.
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

void* AllocateArray(size_t size) noexcept
{
    if (g_watching)
        NoteArray(size);
    if (g_guardArrays)
        return GuardedAllocation(size);
    return std::malloc(size ? size : 1);
}

void ReleaseArray(void* p) noexcept
{
    if (p && !FreedGuardedAllocation(p))
        std::free(p);
}

}  // namespace

ArrayAllocationWatch::ArrayAllocationWatch()
{
    g_largestArray = 0;
    g_arrayBytes = 0;
    g_watching = true;
}
ArrayAllocationWatch::~ArrayAllocationWatch() { g_watching = false; }
size_t ArrayAllocationWatch::Largest() const { return g_largestArray; }
size_t ArrayAllocationWatch::Total() const { return g_arrayBytes; }

GuardedArrays::GuardedArrays() { g_guardArrays = true; }
GuardedArrays::~GuardedArrays() { g_guardArrays = false; }

void* operator new[](size_t size)
{
    if (void* p = AllocateArray(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return AllocateArray(size); }
void operator delete[](void* p) noexcept { ReleaseArray(p); }
void operator delete[](void* p, size_t) noexcept { ReleaseArray(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { ReleaseArray(p); }
