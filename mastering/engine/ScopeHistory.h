#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace corvane
{
// The vectorscope history: the newest 65536 left and right output samples.
// The audio thread appends and then publishes the write index and fill count;
// the editor copies the newest samples at any time. Every element is an
// atomic, so a copy taken during a push is free of data races (it may mix
// samples of two blocks).
class ScopeHistory
{
public:
    static constexpr int size = 65536;

    void clear() noexcept;

    // Forgets the history without touching the ring contents.
    void forget() noexcept;

    void push (const float* left, const float* right, int numSamples) noexcept;

    // Copies up to maxSamples of the newest samples, oldest first; returns the count.
    int copy (float* left, float* right, int maxSamples) const noexcept;

    int getWritePosition() const noexcept { return writePos.load (std::memory_order_acquire); }
    int getFillCount() const noexcept { return fillCount.load (std::memory_order_acquire); }

private:
    std::array<std::atomic<float>, size> ringLeft {}, ringRight {};
    std::atomic<int> writePos { 0 };
    std::atomic<int> fillCount { 0 };
};
} // namespace corvane
