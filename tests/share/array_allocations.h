#pragma once
// Every new[] and delete[] of the share tests goes through one replacement (array_allocations.cpp),
// which a test switches for as long as an object of these classes lives:
// - ArrayAllocationWatch notes the largest array allocated and the sum of all of them;
// - GuardedArrays ends every array where an unreadable page begins, so a read past its end
//   ends the process even in code built without the sanitizers.
#include <cstddef>

class ArrayAllocationWatch {
public:
    ArrayAllocationWatch();
    ~ArrayAllocationWatch();
    ArrayAllocationWatch(const ArrayAllocationWatch&) = delete;
    ArrayAllocationWatch& operator=(const ArrayAllocationWatch&) = delete;
    size_t Largest() const;
    size_t Total() const;
};

class GuardedArrays {
public:
    GuardedArrays();
    ~GuardedArrays();
    GuardedArrays(const GuardedArrays&) = delete;
    GuardedArrays& operator=(const GuardedArrays&) = delete;
};
