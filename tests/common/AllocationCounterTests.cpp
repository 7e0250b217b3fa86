#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

// The no-allocation tests of the audio paths rely on this counter seeing allocations.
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
        EXPECT_LE (inner.count(), 3); // the thread's own start-up record may count once
    }
    const int before = outer.count();
    int onStack = 5;
    EXPECT_EQ (outer.count(), before);
    (void) onStack;
}
