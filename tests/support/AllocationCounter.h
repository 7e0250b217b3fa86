#pragma once

namespace veldra::test
{
// Counts the heap allocations the calling thread makes while it lives, to
// prove that an audio path allocates nothing.
class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();
    int count() const noexcept;

    ScopedAllocationCount (const ScopedAllocationCount&) = delete;
    ScopedAllocationCount& operator= (const ScopedAllocationCount&) = delete;

private:
    bool wasCounting;
    int startCount;
};
}
