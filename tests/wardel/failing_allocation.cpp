#include "failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> g_armed{false};
std::atomic<bool> g_every{false};
std::atomic<bool> g_failed{false};
std::atomic<std::thread::id> g_thread{};

// True for an allocation on the chosen thread while armed: the first one only, or every one.
bool FailsHere()
{
    if (!g_armed.load(std::memory_order_acquire) || std::this_thread::get_id() != g_thread.load())
        return false;
    if (!g_every && !g_armed.exchange(false))
        return false;
    g_failed = true;
    return true;
}

}  // namespace

FailAllocationsOn::FailAllocationsOn(std::thread::id thread, Scope scope)
{
    g_failed = false;
    g_every = scope == Scope::Every;
    g_thread = thread;
    g_armed.store(true, std::memory_order_release);
}

FailAllocationsOn::~FailAllocationsOn()
{
    g_armed = false;
}

bool FailAllocationsOn::Failed() const
{
    return g_failed;
}

// The array forms and the nothrow forms of the library call these.
void* operator new(std::size_t size)
{
    if (FailsHere())
        throw std::bad_alloc();
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
