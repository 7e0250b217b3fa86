/*
 * Turns the audio thread's blocks into a smoothed log-frequency spectrum for another thread to
 * read. pushBlock averages the channels into the power-of-two ring, advances its own write
 * position and fill count, and publishes both with release stores. computeSpectrum acquires them,
 * windows the newest samples with a cached Hann window and runs one Goertzel recurrence per bin
 * from cached terms. Both sides write the bins: pushBlock only scales them down after a silent
 * block, while computeSpectrum moves them toward fresh targets or scales them down when input is
 * too short or too quiet.
 */
#include "FrequencyAnalyser.h"

#include "DspMath.h"

#include <algorithm>
#include <cmath>

namespace corvane
{
namespace
{
    constexpr double twoPi = 6.283185307179586476925;

    // Goertzel in double precision (the low bins need it), lanes bins at a
    // time: each recurrence waits on its last step, so enough of them run
    // side by side to keep the multipliers busy. Where the processor has
    // them, four doubles go in one register instead of two; each lane does
    // the same plain additions and multiplications either way, so the
    // results are the same to the bit.
    constexpr int lanes = 24;

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    // Builds an AVX2 copy and a default copy of the function and chooses between them at run time
    // from the processor.
    __attribute__ ((target_clones ("avx2", "default")))
#endif
    void runGoertzel (const double* g, const float* windowed, int length, double* s1, double* s2) noexcept
    {
        // a holds each lane's latest recurrence value and b the one before it, both starting at
        // zero; the caller reads them back as s1 and s2 for the power formula.
        double a[lanes] {}, b[lanes] {};
        for (int i = 0; i < length; ++i)
        {
            const double x = windowed[i];
            for (int k = 0; k < lanes; ++k)
            {
                const double s = x + g[k] * a[k] - b[k];
                b[k] = a[k];
                a[k] = s;
            }
        }
        std::copy (a, a + lanes, s1);
        std::copy (b, b + lanes, s2);
    }
}

FrequencyAnalyser::FrequencyAnalyser() noexcept
{
    reset();
    // Weights each bin by (f / 1 kHz) to the power 0.42, with the ratio clamped: 1 kHz keeps its
    // magnitude, 100 Hz is scaled by about 0.38, and every bin below 50 Hz shares the weight of 50
    // Hz.
    for (int j = 0; j < numBins; ++j)
        tilt[(size_t) j] = (float) std::pow (std::clamp ((double) binFrequency (j) / 1000.0, 0.05, 20.0), 0.42);
}

void FrequencyAnalyser::reset() noexcept
{
    for (auto& bin : bins)
        bin.store (0.0f);
    for (auto& sample : ring)
        sample.store (0.0f, std::memory_order_relaxed);
    writePos = 0;
    fillCount = 0;
    publishedPos.store (0);
    publishedCount.store (0);
}

float FrequencyAnalyser::binFrequency (int bin) noexcept
{
    // Spaces the bins evenly in log10: bin 0 is 20 Hz, the last bin is 20 kHz, and each bin is
    // about 3.7% above the one before.
    const double low = std::log10 (20.0), high = std::log10 (20000.0);
    return (float) std::pow (10.0, low + ((double) bin / (double) (numBins - 1)) * (high - low));
}

void FrequencyAnalyser::decayBins (float factor) noexcept
{
    for (auto& bin : bins)
        bin.store (bin.load (std::memory_order_relaxed) * factor, std::memory_order_relaxed);
}

namespace
{
    // The mono sum of frame n, 0 where it is not a finite number.
    inline float monoFrame (const float* const* channels, int numChannels, float scale, int n) noexcept
    {
        float sum = 0.0f;
        for (int c = 0; c < numChannels; ++c)
            sum += channels[c][n];
        const float mono = sum * scale;
        // Replacing NaN or infinity with 0 keeps every ring sample finite, so the spectrum sums
        // stay finite.
        return std::isfinite (mono) ? mono : 0.0f;
    }
} // namespace

void FrequencyAnalyser::pushBlock (const float* const* channels, int numChannels, int numSamples) noexcept
{
    if (channels == nullptr || numChannels <= 0 || numSamples <= 0)
        return;

    const float scale = 1.0f / (float) numChannels;
    float largestMono = 0.0f;
    int pos = writePos;

    for (int n = 0; n < numSamples; ++n)
    {
        const float mono = monoFrame (channels, numChannels, scale, n);
        largestMono = std::max (largestMono, std::abs (mono));
        ring[(size_t) pos].store (mono, std::memory_order_relaxed);
        pos = (pos + 1) & (ringSize - 1);
    }

    writePos = pos;
    fillCount = std::min (fillCount + numSamples, ringSize);
    // The position is stored before the count, both with release; the reader acquires them in the
    // same order before it reads the ring.
    publishedPos.store (writePos, std::memory_order_release);
    publishedCount.store (fillCount, std::memory_order_release);

    // Only a block whose mono peak is that low can be quiet enough to let
    // the bins decay, so only such a block needs its RMS.
    if (largestMono < 0.00007f)
    {
        double monoSquares = 0.0;
        for (int n = 0; n < numSamples; ++n)
        {
            const float mono = monoFrame (channels, numChannels, scale, n);
            monoSquares += (double) mono * (double) mono;
        }
        // Each quiet block keeps 86% of every bin, so ten quiet blocks in a row leave about 22%.
        if (std::sqrt (monoSquares / (double) numSamples) < 0.000025)
            decayBins (0.86f);
    }
}

void FrequencyAnalyser::updateCoefficients (double sampleRate) noexcept
{
    // A rate of 0 or below is treated as 1 Hz. An unchanged rate keeps the cached terms, and
    // coefficientRate starting at -1 forces the first design.
    const double fs = std::max (sampleRate, 1.0);
    if (fs == coefficientRate)
        return;
    coefficientRate = fs;
    for (int j = 0; j < numBins; ++j)
        goertzel[(size_t) j] = 2.0 * std::cos (twoPi * (double) binFrequency (j) / fs);
}

void FrequencyAnalyser::updateWindow (int length) noexcept
{
    if (length == hannLength)
        return;
    hannLength = length;
    // Dividing by length − 1 makes the window 0 at both ends; a length of 1 uses 1 so there is no
    // division by zero.
    const double span = (double) std::max (length - 1, 1);
    for (int i = 0; i < length; ++i)
        hann[(size_t) i] = (float) (0.5 - 0.5 * std::cos (twoPi * (double) i / span));
}

void FrequencyAnalyser::computeSpectrum (double sampleRate) noexcept
{
    const int p = publishedPos.load (std::memory_order_acquire);
    const int n = publishedCount.load (std::memory_order_acquire);
    if (n < minimumSamples)
    {
        decayBins (0.82f);
        return;
    }

    const int length = std::min (n, maxWindow);
    updateWindow (length);
    updateCoefficients (sampleRate);

    // p − length can be negative, and the double modulo maps it into the ring: for example, p =
    // 100 and length = 4096 give 4196.
    const int start = ((p - length) % ringSize + ringSize) % ringSize;
    double energy = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const float v = ring[(size_t) ((start + i) & (ringSize - 1))].load (std::memory_order_relaxed);
        windowed[(size_t) i] = hann[(size_t) i] * v;
        energy += (double) v * (double) v;
    }

    if (std::sqrt (energy / (double) length) < 0.000025)
    {
        decayBins (0.82f);
        return;
    }

    static_assert (numBins % lanes == 0);
    const double norm = 2.0 / (double) length;

    for (int first = 0; first < numBins; first += lanes)
    {
        double g[lanes], s1[lanes], s2[lanes];
        for (int k = 0; k < lanes; ++k)
            g[k] = goertzel[(size_t) (first + k)];
        runGoertzel (g, windowed.data(), length, s1, s2);

        for (int k = 0; k < lanes; ++k)
        {
            const int j = first + k;
            // s1² + s2² − g·s1·s2 is the squared magnitude at the bin frequency; taking the max
            // with 0 keeps rounding error from reaching the square root as a negative number.
            const double power = s1[k] * s1[k] + s2[k] * s2[k] - g[k] * s1[k] * s2[k];
            const float magnitude = (float) std::sqrt (std::max (power, 0.0));
            const float target = magnitude * (float) norm * tilt[(size_t) j];
            auto& bin = bins[(size_t) j];
            const float current = bin.load (std::memory_order_relaxed);
            // Smoothing is asymmetric: each frame a bin closes 58% of the gap to a higher target
            // but only 30% toward a lower one, so a bin at 1.0 with target 0 reads 0.70.
            const float rate = target > current ? 0.58f : 0.30f;
            bin.store (current + (target - current) * rate, std::memory_order_relaxed);
        }
    }
}

float FrequencyAnalyser::getBinValue (int bin) const noexcept
{
    return bins[(size_t) std::clamp (bin, 0, numBins - 1)].load (std::memory_order_relaxed);
}

float FrequencyAnalyser::getBinDb (int bin) const noexcept
{
    return gainToDb (std::max (getBinValue (bin), 0.0f));
}
} // namespace corvane
