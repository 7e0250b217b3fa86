/*
 * Tests the live analysis (loudness, stereo correlation and width, three band levels), the
 * log-spaced spectrum analyser and the sample measuring helper by rendering synthetic sample
 * functions of channel and sample index into buffers and checking the published readings. feed and
 * pushSignal split a duration into host-sized blocks and pass each block's absolute start index,
 * so blocks join as one continuous signal. A LiveAnalysis is prepared with a rate before any block
 * arrives. A FrequencyAnalyser takes blocks through pushBlock but only recomputes its bins when
 * computeSpectrum is called with a rate. Loudness is compared with a reference meter, and spectrum
 * peaks with a bin index from a log formula.
 */
#include "AnalysisTestSupport.h"

#include "AllocationCounter.h"
#include "FrequencyAnalyser.h"
#include "LiveAnalysis.h"
#include "Metering.h"

#include <array>
#include <limits>
#include <vector>

using namespace corvane;
using namespace corvane::test;

namespace
{
// Feeds a signal through the live analysis in host-sized blocks.
void feed (LiveAnalysis& analysis, int channels, double seconds, double sampleRate, const SampleFunction& f, int blockSize = 512)
{
    // The sample count is truncated: 24 s at 48 kHz gives 1,152,000 samples, and 0.01 s gives 480.
    const auto total = (juce::int64) (seconds * sampleRate);
    for (juce::int64 start = 0; start < total; start += blockSize)
    {
        // The last block is shorter: 480 samples with 512-sample blocks make one block of 480.
        const int length = (int) std::min ((juce::int64) blockSize, total - start);
        const auto block = render (channels, length, f, start);
        analysis.analyseBlock (block.getArrayOfReadPointers(), channels, length);
    }
}

} // namespace

TEST (CorvaneLiveAnalysis, SteadySineConvergesToItsLoudness)
{
    // A 1 kHz sine at -20 dBFS on both channels reads -20 LUFS (the K-weighting
    // is close to 0 dB at 1 kHz); on one channel, weighted once, 3 dB less.
    struct Case
    {
        int channels;
        int blockSize;
        double sampleRate;
        float expected;
    };
    // The three stereo cases vary only the block size, so the reading must not depend on how the
    // host slices audio. The mono case expects -20 - 10·log10(2) ≈ -23.01.
    for (auto c : { Case { 2, 512, 48000.0, -20.0f }, Case { 2, 64, 48000.0, -20.0f }, Case { 2, 4096, 48000.0, -20.0f }, Case { 1, 512, 48000.0, -23.01f } })
    {
        LiveAnalysis analysis;
        analysis.prepare (c.sampleRate);
        // 24 s of steady tone gives the exponential average time to settle before it is read.
        feed (analysis, c.channels, 24.0, c.sampleRate, sine (1000.0, c.sampleRate, 0.1f), c.blockSize);
        EXPECT_NEAR (analysis.loudnessLufs.load(), c.expected, 0.06f) << c.channels << " channels, block " << c.blockSize << ", " << c.sampleRate;
    }
}

TEST (CorvaneLiveAnalysis, LoudnessAgreesWithAReferenceMeterAtEveryRate)
{
    // The same signals through libebur128's integrated loudness. The live
    // figure is an exponential average, so for steady programme the two
    // agree to a few hundredths of an LU, the weighting being designed for
    // the rate.
    for (double fs : loudnessTestRates)
        for (const auto& c : loudnessCases (fs))
        {
            // The reference meter gets the same sample count the live analysis was fed, so both
            // measure the same stretch of signal.
            const auto total = (juce::int64) (20.0 * fs);
            LiveAnalysis live;
            live.prepare (fs);
            feed (live, 2, 20.0, fs, c.f, 1024);
            EXPECT_NEAR (live.loudnessLufs.load(), referenceMeterLoudness (c.f, fs, total), 0.05) << c.name << " at " << fs;
        }
}

TEST (CorvaneLiveAnalysis, WeightingAt48kHzIsTheStandardsFiveDigitTable)
{
    const auto d = KWeightingDesign::forSampleRate (48000.0);
    // Shelf b0, b1, b2, a1, a2 come first, then the high-pass in the same order. A tolerance of
    // 0.5e-5 is half a unit in the fifth decimal of the table.
    const double expected[] = { 1.53512, -2.69170, 1.19839, -1.69066, 0.73248, 1.0, -2.0, 1.0, -1.99005, 0.99007 };
    const double designed[] = { d.shelf.b0, d.shelf.b1, d.shelf.b2, d.shelf.a1, d.shelf.a2, d.highPass.b0, d.highPass.b1, d.highPass.b2, d.highPass.a1, d.highPass.a2 };
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR (designed[i], expected[i], 0.5e-5) << i;

    // Rates far outside the usual ones still give stable, finite filters.
    for (double fs : { 1.0, 3000.0, 8000.0, 768000.0, std::numeric_limits<double>::quiet_NaN() })
    {
        // NaN is included, so the design must also survive a rate that is not a number.
        const auto e = KWeightingDesign::forSampleRate (fs);
        for (const auto& s : { e.shelf, e.highPass })
        {
            EXPECT_TRUE (std::isfinite (s.b0 + s.b1 + s.b2 + s.a1 + s.a2)) << fs;
            // |a2| < 1 and |a1| < 1 + a2 is the stability triangle for a second-order denominator
            // 1 + a1·z⁻¹ + a2·z⁻², so both sections keep their poles inside the unit circle.
            EXPECT_LT (std::abs (s.a2), 1.0) << fs;
            EXPECT_LT (std::abs (s.a1), 1.0 + s.a2) << fs;
        }
    }
}

TEST (CorvaneLiveAnalysis, SilenceLeavesNoReadingAndRestartsTheAverage)
{
    constexpr double fs = 48000.0;
    LiveAnalysis analysis;
    analysis.prepare (fs);
    // Before any block has arrived the reading is the sentinel, not a level.
    EXPECT_FLOAT_EQ (analysis.loudnessLufs.load(), LiveAnalysis::noLoudnessReading);

    // An amplitude of 0.3 is about -10.5 dBFS, so the stereo reading lands near -10.5 LUFS, above
    // -12.
    feed (analysis, 2, 10.0, fs, sine (1000.0, fs, 0.3f));
    EXPECT_GT (analysis.loudnessLufs.load(), -12.0f);

    // A block under the silence threshold (peak below 10^-4.2) is no reading, not 0 LUFS.
    feed (analysis, 2, 0.01, fs, sine (1000.0, fs, 4.0e-5f));
    // 4e-5 is below 10^-4.2 ≈ 6.3e-5, and 0.01 s is a single 480-sample block, so one quiet block
    // is enough to clear the reading.
    EXPECT_FLOAT_EQ (analysis.loudnessLufs.load(), LiveAnalysis::noLoudnessReading);
    // The running mean square is zeroed as well, which is why the next test step sees the average
    // start again.
    EXPECT_FLOAT_EQ (analysis.getLoudnessMeanSquare(), 0.0f);

    // When the signal returns the average climbs again from the bottom.
    feed (analysis, 2, 512.0 / fs, fs, sine (1000.0, fs, 0.3f));
    // Only one 512-sample block is fed, so an average restarted from zero stays far below the
    // tone's true -10.5 LUFS.
    EXPECT_LT (analysis.loudnessLufs.load(), -30.0f);
    EXPECT_GT (analysis.loudnessLufs.load(), LiveAnalysis::noLoudnessReading);
}

TEST (CorvaneLiveAnalysis, CorrelationAndWidthFollowTheStereoImage)
{
    constexpr double fs = 48000.0;
    struct Case
    {
        const char* name;
        SampleFunction f;
        float correlation, width;
    };
    // Expected values are the same tone on both channels: correlation 1, width 0. Right inverted:
    // -1 and 200. Different pitches: 0 and 100.
    const Case cases[] = {
        { "identical channels", sine (1000.0, fs, 0.9f), 1.0f, 0.0f },
        { "inverted right", [] (int c, juce::int64 n)
          { return (c == 0 ? 0.5f : -0.5f) * (float) std::sin (twoPi * 440.0 * (double) n / fs); },
          -1.0f,
          200.0f },
        { "unrelated pitches", [] (int c, juce::int64 n)
          { return 0.5f * (float) std::sin (twoPi * (c == 0 ? 440.0 : 1330.0) * (double) n / fs); },
          0.0f,
          100.0f },
    };
    for (const auto& c : cases)
    {
        LiveAnalysis analysis;
        analysis.prepare (fs);
        feed (analysis, 2, 2.0, fs, c.f);
        EXPECT_NEAR (analysis.correlation.load(), c.correlation, 0.02f) << c.name;
        EXPECT_NEAR (analysis.widthPercent.load(), c.width, 1.0f) << c.name;
    }

    // A mono block moves neither, and only its one channel counts for loudness.
    LiveAnalysis analysis;
    analysis.prepare (fs);
    // The unrelated-pitch case leaves non-trivial width and correlation values to compare against
    // after the mono block.
    feed (analysis, 2, 2.0, fs, cases[2].f);
    const float width = analysis.widthPercent.load(), correlation = analysis.correlation.load();
    feed (analysis, 1, 1.0, fs, sine (1000.0, fs, 0.9f));
    EXPECT_FLOAT_EQ (analysis.widthPercent.load(), width);
    EXPECT_FLOAT_EQ (analysis.correlation.load(), correlation);
}

TEST (CorvaneLiveAnalysis, BandLevelsSplitAt160And5500Hz)
{
    constexpr double fs = 48000.0;
    struct Case
    {
        double frequency;
        int loudestBand;
    };
    // 50 Hz lies below 160 Hz, 1 kHz between the splits and 14 kHz above 5500 Hz, so bands 0, 1
    // and 2 should win in turn.
    for (auto c : { Case { 50.0, 0 }, Case { 1000.0, 1 }, Case { 14000.0, 2 } })
    {
        LiveAnalysis analysis;
        analysis.prepare (fs);
        feed (analysis, 2, 1.0, fs, sine (c.frequency, fs, 0.5f));
        const float levels[] = { analysis.lowLevel.load(), analysis.midLevel.load(), analysis.highLevel.load() };
        // The winner is the index of the largest level. std::max_element picks the first on a tie.
        const auto loudest = (int) (std::max_element (std::begin (levels), std::end (levels)) - std::begin (levels));
        EXPECT_EQ (loudest, c.loudestBand) << c.frequency << " Hz";
    }
}

TEST (CorvaneLiveAnalysis, NonFiniteSamplesNeverPoisonTheReadings)
{
    constexpr double fs = 48000.0;
    LiveAnalysis clean;
    clean.prepare (fs);
    LiveAnalysis dirty;
    dirty.prepare (fs);
    const auto signal = sine (1000.0, fs, 0.25f);
    const auto withHoles = [&signal] (int c, juce::int64 n)
    {
        // Every 997th sample, starting with sample 0, is NaN on the left and +inf on the right.
        if (n % 997 == 0)
            return c == 0 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
        return signal (c, n);
    };
    feed (clean, 2, 8.0, fs, signal);
    feed (dirty, 2, 8.0, fs, withHoles);

    for (float v : { dirty.loudnessLufs.load(), dirty.widthPercent.load(), dirty.correlation.load(), dirty.lowLevel.load(), dirty.midLevel.load(), dirty.highLevel.load() })
        EXPECT_TRUE (std::isfinite (v));
    // Dropping the bad samples should move loudness by under 0.1 LU against the unpoisoned run.
    EXPECT_NEAR (dirty.loudnessLufs.load(), clean.loudnessLufs.load(), 0.1f);
    // The finite samples are identical on both channels, so correlation must still read about 1.
    EXPECT_NEAR (dirty.correlation.load(), 1.0f, 0.01f);
}

//==============================================================================
namespace
{
// Always renders two channels. The counts are int here, unlike feed's 64-bit total.
void pushSignal (FrequencyAnalyser& spectrum, int numSamples, const SampleFunction& f, int blockSize = 512)
{
    for (int start = 0; start < numSamples; start += blockSize)
    {
        const int length = std::min (blockSize, numSamples - start);
        const auto block = render (2, length, f, start);
        spectrum.pushBlock (block.getArrayOfReadPointers(), 2, length);
    }
}

// The strict > keeps the lower bin on a tie.
int loudestBin (const FrequencyAnalyser& spectrum)
{
    int best = 0;
    for (int j = 1; j < FrequencyAnalyser::numBins; ++j)
        if (spectrum.getBinValue (j) > spectrum.getBinValue (best))
            best = j;
    return best;
}

int nearestBin (double frequency)
{
    // 192 bins spread over the three decades from 20 Hz to 20 kHz, 191 steps apart. For 1 kHz:
    // log10(50) ≈ 1.699, times 191/3 ≈ 108.2, rounds to 108.
    return (int) std::lround (191.0 * std::log10 (frequency / 20.0) / 3.0);
}
} // namespace

TEST (CorvaneSpectrum, SinePeaksAtItsBin)
{
    struct Case
    {
        double frequency, sampleRate;
    };
    for (auto c : { Case { 100.0, 48000.0 }, Case { 1000.0, 48000.0 }, Case { 6300.0, 44100.0 }, Case { 3000.0, 32000.0 } })
    {
        FrequencyAnalyser spectrum;
        pushSignal (spectrum, 8192, sine (c.frequency, c.sampleRate, 0.5f));
        // The same samples are pulled six times, so the peak is judged after several frames rather
        // than one.
        for (int frame = 0; frame < 6; ++frame)
            spectrum.computeSpectrum (c.sampleRate);
        // A tolerance of one bin allows for a tone that falls between two bin centres.
        EXPECT_NEAR (loudestBin (spectrum), nearestBin (c.frequency), 1) << c.frequency << " Hz at " << c.sampleRate;

        // At 32 kHz the top bins lie above half the sample rate and still hold numbers.
        for (int j = 0; j < FrequencyAnalyser::numBins; ++j)
            ASSERT_TRUE (std::isfinite (spectrum.getBinDb (j)));
    }
}

TEST (CorvaneSpectrum, ShortOrQuietRingsOnlyDecay)
{
    constexpr double fs = 48000.0;
    FrequencyAnalyser spectrum;

    // Under 1024 published samples nothing is shown.
    pushSignal (spectrum, 1000, sine (1000.0, fs, 0.5f));
    // 1000 samples are under the 1024 needed, so every bin stays at the -100 dB floor.
    spectrum.computeSpectrum (fs);
    for (int j = 0; j < FrequencyAnalyser::numBins; ++j)
        ASSERT_FLOAT_EQ (spectrum.getBinDb (j), -100.0f);

    pushSignal (spectrum, 8192, sine (1000.0, fs, 0.5f));
    spectrum.computeSpectrum (fs);
    const int bin = nearestBin (1000.0);
    const float shown = spectrum.getBinValue (bin);
    ASSERT_GT (shown, 0.0f);

    // A quiet block lets the bins fall by 0.86; a quiet window by 0.82 per frame.
    pushSignal (
        spectrum,
        4096,
        [] (int, juce::int64)
        { return 0.0f; },
        4096);
    // A 4096-sample all-zero block scales the bins by 0.86 at push time, before any
    // computeSpectrum call.
    EXPECT_FLOAT_EQ (spectrum.getBinValue (bin), shown * 0.86f);
    spectrum.computeSpectrum (fs);
    // The following pull sees a silent window and multiplies by 0.82 on top of the 0.86.
    EXPECT_FLOAT_EQ (spectrum.getBinValue (bin), shown * 0.86f * 0.82f);
}

namespace
{
using SpectrumFrame = std::array<float, FrequencyAnalyser::numBins>;

// Copies all bin values into an array so two whole frames can be compared in one EXPECT_EQ.
SpectrumFrame binsOf (const FrequencyAnalyser& spectrum)
{
    SpectrumFrame frame;
    for (int j = 0; j < FrequencyAnalyser::numBins; ++j)
        frame[(size_t) j] = spectrum.getBinValue (j);
    return frame;
}
} // namespace

// The Hann window and the Goertzel terms are kept from pull to pull; a pull
// with another window length or sample rate makes them anew, so after a
// reset (as a new rate's prepare does) its frame is the very frame a new
// analyser makes of the same samples.
TEST (CorvaneSpectrum, AFrameAfterAResetIsAFreshAnalysersFrameAtEveryLengthAndRate)
{
    struct Case
    {
        int samples;
        double sampleRate;
    };
    FrequencyAnalyser kept;
    int seed = 1;
    // Lengths and rates change from case to case, and the last case returns to 8192 samples at 48
    // kHz, so a rebuild back to an earlier setting is covered too.
    for (auto c : { Case { 8192, 48000.0 }, Case { 8192, 44100.0 }, Case { 2048, 44100.0 }, Case { 8192, 96000.0 }, Case { 1536, 48000.0 }, Case { 8192, 48000.0 } })
    {
        // The seed rises each case, so every case analyses different noise.
        const auto noise = loopedNoise (c.sampleRate, false, 0.5f, seed++);
        kept.reset();
        pushSignal (kept, c.samples, noise);
        kept.computeSpectrum (c.sampleRate);

        FrequencyAnalyser fresh;
        pushSignal (fresh, c.samples, noise);
        fresh.computeSpectrum (c.sampleRate);

        const auto frame = binsOf (kept);
        // A non-zero bin 100 rules out the frames matching only because both are empty.
        ASSERT_GT (frame[100], 0.0f);
        // EXPECT_EQ on float arrays demands bit-identical bins, not merely close ones.
        EXPECT_EQ (frame, binsOf (fresh)) << c.samples << " samples at " << c.sampleRate;
    }
}

// The same samples read at twice the rate peak an octave higher from the
// next pulls on, and no pull allocates, whether the rate changes or not.
TEST (CorvaneSpectrum, ARateChangeTakesEffectAtTheNextPullWithoutAllocating)
{
    FrequencyAnalyser spectrum;
    pushSignal (spectrum, 8192, sine (1000.0, 48000.0, 0.5f));
    int allocations = 0;
    // Each pull makes six frames, and the counter covers only the computeSpectrum call, so
    // allocations elsewhere are not counted.
    const auto pull = [&] (double sampleRate)
    {
        for (int frame = 0; frame < 6; ++frame)
        {
            const veldra::test::ScopedAllocationCount counter;
            spectrum.computeSpectrum (sampleRate);
            allocations += counter.count();
        }
    };

    pull (48000.0);
    EXPECT_NEAR (loudestBin (spectrum), nearestBin (1000.0), 1);
    pull (96000.0);
    // A 1 kHz tone at 48 kHz is one cycle per 48 samples. Read as 96 kHz audio, it is a 2 kHz
    // tone.
    EXPECT_NEAR (loudestBin (spectrum), nearestBin (2000.0), 1);
    pull (48000.0);
    EXPECT_NEAR (loudestBin (spectrum), nearestBin (1000.0), 1);
    EXPECT_EQ (allocations, 0);
}

TEST (CorvaneSpectrum, BinIndexIsClampedAndZeroReadsTheFloor)
{
    constexpr double fs = 48000.0;
    FrequencyAnalyser spectrum;
    // A new analyser reads the floor before any samples arrive.
    EXPECT_FLOAT_EQ (spectrum.getBinDb (0), -100.0f);

    // The tones sit at 20 Hz and 20 kHz, the centres of the first and last bins.
    pushSignal (spectrum, 8192, [] (int, juce::int64 n)
                { return 0.5f * (float) (std::sin (twoPi * 20.0 * (double) n / fs) + std::sin (twoPi * 20000.0 * (double) n / fs)); });
    spectrum.computeSpectrum (fs);
    // Indices outside 0..191 clamp to the nearest end bin.
    EXPECT_FLOAT_EQ (spectrum.getBinDb (-5), spectrum.getBinDb (0));
    EXPECT_FLOAT_EQ (spectrum.getBinDb (500), spectrum.getBinDb (191));
    EXPECT_GT (spectrum.getBinDb (0), -60.0f);
    EXPECT_GT (spectrum.getBinDb (191), -60.0f);
    EXPECT_NEAR (FrequencyAnalyser::binFrequency (0), 20.0f, 1.0e-3f);
    EXPECT_NEAR (FrequencyAnalyser::binFrequency (191), 20000.0f, 0.05f);
}

TEST (CorvaneMetering, MeasuresPeakAndSquaresOfEveryLengthAndLeavesOutNonFiniteSamples)
{
    for (int length : { 0, 1, 3, 4, 5, 17, 64, 515 })
        for (const float odd : { 0.0f, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity() })
        {
            std::vector<float> samples ((size_t) length);
            float peak = 0.0f;
            double squares = 0.0;
            for (int n = 0; n < length; ++n)
            {
                // For length 0 nothing is written. Otherwise the odd value replaces the middle
                // sample only when it is non-finite.
                const float x = n == length / 2 && odd != 0.0f ? odd : 0.9f * std::sin (0.37f * (float) n) - 0.05f;
                samples[(size_t) n] = x;
                if (std::isfinite (x))
                {
                    // The reference skips non-finite samples for both peak and squares, as the
                    // helper must.
                    peak = std::max (peak, std::abs (x));
                    squares += (double) x * x;
                }
            }
            const auto m = measureSamples (samples.data(), length);
            EXPECT_EQ (m.peak, peak) << length;
            // The tolerance grows with the sum, allowing for a different order of summation.
            EXPECT_NEAR (m.sumOfSquares, squares, 1.0e-12 * (1.0 + squares)) << length;
            // The count includes the non-finite sample even though it adds nothing to peak or
            // squares.
            EXPECT_EQ (m.count, length);
        }
}
