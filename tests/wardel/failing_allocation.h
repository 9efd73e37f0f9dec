#pragma once
// Every operator new of the gateway tests, the loaded module's included, goes through one
// replacement (failing_allocation.cpp). While an object of this class lives, the next
// allocation on one thread fails with std::bad_alloc, as when memory runs out there.
#include <thread>

class FailNextAllocationOn {
public:
    explicit FailNextAllocationOn(std::thread::id thread);
    ~FailNextAllocationOn();
    FailNextAllocationOn(const FailNextAllocationOn&) = delete;
    FailNextAllocationOn& operator=(const FailNextAllocationOn&) = delete;
    // Whether the allocation has failed yet.
    bool Failed() const;
};
