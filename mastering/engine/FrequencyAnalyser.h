#pragma once

#include <array>
#include <atomic>

namespace corvane
{
// The analyser behind the module displays. The audio thread writes the
// mono sum of every analysed block into a ring and publishes its position;
// the message thread turns the newest samples into 192 smoothed magnitudes
// on a logarithmic grid from 20 Hz to 20 kHz.
class FrequencyAnalyser
{
public:
    static constexpr int ringSize = 8192;
    static constexpr int numBins = 192;
    static constexpr int maxWindow = 4096;
    static constexpr int minimumSamples = 1024;

    FrequencyAnalyser() noexcept;

    // Clears the ring, its counters and every bin (not while a block is pushed).
    void reset() noexcept;

    // Audio thread: appends the block's mono sum to the ring, publishes the
    // position and count, and lets the bins fall while the block is quiet.
    void pushBlock (const float* const* channels, int numChannels, int numSamples) noexcept;

    // Message thread: one analyser frame from the newest ring samples.
    void computeSpectrum (double sampleRate) noexcept;

    float getBinValue (int bin) const noexcept;
    float getBinDb (int bin) const noexcept;

    // The centre frequency of a bin.
    static float binFrequency (int bin) noexcept;

    int getPublishedPosition() const noexcept { return publishedPos.load (std::memory_order_acquire); }
    int getPublishedCount() const noexcept { return publishedCount.load (std::memory_order_acquire); }

private:
    void decayBins (float factor) noexcept;
    void updateCoefficients (double sampleRate) noexcept;
    void updateWindow (int length) noexcept;

    // Relaxed atomic samples keep the reader's overlap with a write well defined.
    std::array<std::atomic<float>, ringSize> ring;
    int writePos = 0;
    int fillCount = 0;
    std::atomic<int> publishedPos { 0 }, publishedCount { 0 };
    std::array<std::atomic<float>, numBins> bins;

    // Message-thread scratch: the windowed samples, the Hann window of the
    // last length and the Goertzel terms of the last sample rate.
    std::array<float, maxWindow> windowed {};
    std::array<float, maxWindow> hann {};
    int hannLength = 0;
    std::array<double, numBins> goertzel {};
    std::array<float, numBins> tilt {};
    double coefficientRate = -1.0;
};
} // namespace corvane
