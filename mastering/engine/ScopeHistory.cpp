/*
 * Keeps the latest stereo samples in a fixed ring of atomics. push writes samples first, then
 * publishes the write position and fill count with release stores; copy reads them with acquire
 * loads and walks back from the write position. clear zeroes the ring, while forget only resets
 * the counters.
 */
#include "ScopeHistory.h"

#include <algorithm>

namespace corvane
{
void ScopeHistory::clear() noexcept
{
    for (int i = 0; i < size; ++i)
    {
        ringLeft[(size_t) i].store (0.0f, std::memory_order_relaxed);
        ringRight[(size_t) i].store (0.0f, std::memory_order_relaxed);
    }
    forget();
}

void ScopeHistory::forget() noexcept
{
    writePos.store (0, std::memory_order_release);
    fillCount.store (0, std::memory_order_release);
}

void ScopeHistory::push (const float* left, const float* right, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    int pos = writePos.load (std::memory_order_relaxed);
    // The count is capped at the ring size, so copy never returns more than size samples.
    const int fill = std::min (fillCount.load (std::memory_order_relaxed) + numSamples, size);
    // The block in runs that end where the ring does.
    for (int i = 0; i < numSamples;)
    {
        const int run = std::min (numSamples - i, size - pos);
        for (int k = 0; k < run; ++k)
        {
            ringLeft[(size_t) (pos + k)].store (left[i + k], std::memory_order_relaxed);
            ringRight[(size_t) (pos + k)].store (right[i + k], std::memory_order_relaxed);
        }
        i += run;
        pos += run;
        if (pos == size)
            pos = 0;
    }
    writePos.store (pos, std::memory_order_release);
    fillCount.store (fill, std::memory_order_release);
}

int ScopeHistory::copy (float* left, float* right, int maxSamples) const noexcept
{
    const int pos = writePos.load (std::memory_order_acquire);
    const int count = std::min (maxSamples, fillCount.load (std::memory_order_acquire));
    if (count <= 0)
        return 0;

    for (int i = 0; i < count; ++i)
    {
        // Indexes the newest count samples oldest first, and the extra + size keeps a negative
        // remainder in range: size 8, pos 2 and count 5 give 5, 6, 7, 0, 1.
        const auto index = (size_t) (((pos - count + i) % size + size) % size);
        left[i] = ringLeft[index].load (std::memory_order_relaxed);
        right[i] = ringRight[index].load (std::memory_order_relaxed);
    }
    return count;
}
} // namespace corvane
