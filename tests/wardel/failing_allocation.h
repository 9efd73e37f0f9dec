#pragma once
// Every operator new of the gateway tests, the loaded module's included, goes through one
// replacement (failing_allocation.cpp). While an object of this class lives, allocations on one
// thread fail with std::bad_alloc, as when memory runs out there: only the next one, or every one.
#include <thread>

class FailAllocationsOn {
public:
    enum class Scope { Next, Every };

    FailAllocationsOn(std::thread::id thread, Scope scope);
    ~FailAllocationsOn();
    FailAllocationsOn(const FailAllocationsOn&) = delete;
    FailAllocationsOn& operator=(const FailAllocationsOn&) = delete;
    // Whether an allocation has failed yet.
    bool Failed() const;
};
