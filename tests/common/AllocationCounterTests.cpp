#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>

// The no-allocation tests of the audio paths rely on this counter seeing allocations and frees.
TEST (AllocationCounter, CountsOnlyTheCallingThreadWhileItLives)
{
    const veldra::test::ScopedAllocationCount outer;
    {
        const veldra::test::ScopedAllocationCount inner;
        auto one = std::make_unique<int> (1);
        auto many = std::make_unique<int[]> (64);
        std::thread ([]
                     { auto elsewhere = std::make_unique<int> (2); })
            .join();
        EXPECT_GE (inner.count(), 2);
        EXPECT_LE (inner.count(), 4); // the thread's own start-up records may count
    }
    const int before = outer.count();
    int onStack = 5;
    EXPECT_EQ (outer.count(), before);
    (void) onStack;
}

TEST (AllocationCounter, CountsFreesAndTheCAllocator)
{
    // Held through volatile pointers, so the compiler keeps every call.
    int* volatile held = new int (1);
    const veldra::test::ScopedAllocationCount counter;
    delete held;
    EXPECT_EQ (counter.count(), 0);
    EXPECT_EQ (counter.frees(), 1);
#if defined(__GLIBC__)
    void* volatile block = std::malloc (16);
    block = std::realloc (block, 4096);
    std::free (block);
    EXPECT_EQ (counter.count(), 2);
    EXPECT_EQ (counter.frees(), 3);
#endif
}
