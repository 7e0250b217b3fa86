#pragma once

namespace veldra::test
{
// Counts the heap allocations and frees the calling thread makes while it
// lives, to prove that an audio path allocates nothing. With glibc every
// allocator call counts (malloc, calloc, realloc, the aligned ones, free,
// operator new and delete); elsewhere only operator new and delete.
class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();
    int count() const noexcept;
    int frees() const noexcept;

    ScopedAllocationCount (const ScopedAllocationCount&) = delete;
    ScopedAllocationCount& operator= (const ScopedAllocationCount&) = delete;

private:
    bool wasCounting;
    int startAllocations;
    int startFrees;
};
}
