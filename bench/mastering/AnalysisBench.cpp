/*
 * Google Benchmark timings for the processor's analysis side: one spectrum frame, the equaliser's
 * response curve over the same twelve bands computed point by point and all at once, and a full
 * analysis of a long reference file. Each test builds its input before the timed loop and passes a
 * result to DoNotOptimize, so the work is kept.
 */
#include "AudioTestSupport.h"
#include "CorvaneAudioProcessor.h"
#include "FrequencyAnalyser.h"
#include "ReferenceAnalysis.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

namespace
{
using veldra::test::setPlainValue;
using veldra::test::twoPi;

// One analyser frame over a full 4096-sample window at 48 kHz.
void computeSpectrumFullWindow (benchmark::State& state)
{
    constexpr double fs = 48000.0;
    corvane::FrequencyAnalyser spectrum;
    juce::AudioBuffer<float> block (2, 512);
    // Sixteen blocks of 512 make 8192 samples, enough to fill the window; this filling is set-up
    // and is not timed.
    for (int start = 0; start < 8192; start += 512)
    {
        for (int n = 0; n < 512; ++n)
        {
            // 220 Hz plus 3100 Hz at half level, with the right channel at 0.8 of the left.
            const auto s = 0.3f * (float) (std::sin (twoPi * 220.0 * (start + n) / fs) + 0.5 * std::sin (twoPi * 3100.0 * (start + n) / fs));
            block.setSample (0, n, s);
            block.setSample (1, n, 0.8f * s);
        }
        spectrum.pushBlock (block.getArrayOfReadPointers(), 2, 512);
    }

    for (auto _ : state)
    {
        spectrum.computeSpectrum (fs);
        benchmark::DoNotOptimize (spectrum.getBinValue (100));
    }
}

// Twelve steep bands of every shape switched on, as the EQ curve benchmarks draw them.
void setTwelveSteepBands (CorvaneAudioProcessor& processor)
{
    processor.setPlayConfigDetails (2, 2, 48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    // Shape per band, indexed by band number less one.
    const int types[] = { 0, 4, 2, 1, 3, 2, 5, 6, 2, 7, 8, 9 };
    for (int b = 1; b <= 12; ++b)
    {
        const auto id = [b] (const char* field)
        { return "eqB" + juce::String (b) + field; };
        setPlainValue (processor.parameters, id ("On"), 1.0f);
        setPlainValue (processor.parameters, id ("Type"), (float) types[b - 1]);
        setPlainValue (processor.parameters, id ("Slope"), 7.0f); // 96 dB/oct
        // Bands are spaced by a factor of 1.7: band 1 sits at 68 Hz, band 12 near 23.3 kHz.
        setPlainValue (processor.parameters, id ("Freq"), 40.0f * std::pow (1.7f, (float) b));
        // Gains alternate: even bands get +4 dB, odd bands −3 dB.
        setPlainValue (processor.parameters, id ("Gain"), b % 2 == 0 ? 4.0f : -3.0f);
        setPlainValue (processor.parameters, id ("Q"), 2.0f);
    }
}

// The editor's 420-point response curve, one point at a time (every band designed per point).
void eqResponse420Points (benchmark::State& state)
{
    CorvaneAudioProcessor processor;
    setTwelveSteepBands (processor);
    for (auto _ : state)
    {
        float sum = 0.0f;
        // Log-spaced from 20 Hz at i = 0 to 20 kHz at i = 419; summing makes every result count.
        for (int i = 0; i < 420; ++i)
            sum += processor.getEqResponseDb (20.0f * std::pow (1000.0f, (float) i / 419.0f));
        benchmark::DoNotOptimize (sum);
    }
}

// The same curve as the editor draws it: every band designed once for all 420 points.
void eqResponseCurve420Points (benchmark::State& state)
{
    CorvaneAudioProcessor processor;
    setTwelveSteepBands (processor);
    std::array<float, 420> frequencies, responses;
    // The frequencies are built outside the timed loop, so only the curve is measured.
    for (int i = 0; i < 420; ++i)
        frequencies[(size_t) i] = 20.0f * std::pow (1000.0f, (float) i / 419.0f);
    for (auto _ : state)
    {
        processor.getEqResponseCurveDb (frequencies.data(), responses.data(), 420);
        benchmark::DoNotOptimize (responses.data());
        // Makes the written responses count as used.
        benchmark::ClobberMemory();
    }
}

// A full reference analysis: 120 s of stereo 16-bit WAV at 44.1 kHz.
void referenceAnalysis120Seconds (benchmark::State& state)
{
    constexpr double fs = 44100.0;
    const auto file = juce::File::createTempFile (".wav");
    {
        // The writer is destroyed at the end of this scope, which finishes the file before it is
        // analysed.
        juce::WavAudioFormat wav;
        auto stream = file.createOutputStream();
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), fs, 2, 16, {}, 0));
        // The writer takes the stream over, so the unique pointer gives it up.
        stream.release();
        juce::AudioBuffer<float> block (2, 44100);
        juce::Random random (7);
        for (int second = 0; second < 120; ++second)
        {
            for (int n = 0; n < 44100; ++n)
            {
                // 110 is a whole number of cycles per second, so the sine joins without a step
                // when n restarts. The right channel gets noise of its own.
                const auto s = 0.4f * (float) std::sin (twoPi * 110.0 * n / fs) + 0.1f * (random.nextFloat() - 0.5f);
                block.setSample (0, n, s);
                block.setSample (1, n, 0.9f * s + 0.05f * (random.nextFloat() - 0.5f));
            }
            writer->writeFromAudioSampleBuffer (block, 0, 44100);
        }
    }

    for (auto _ : state)
    {
        const auto result = corvane::loadReferenceFile (file);
        benchmark::DoNotOptimize (result.analysis.loudnessLufs);
    }
    file.deleteFile();
}
} // namespace

BENCHMARK (computeSpectrumFullWindow)->Unit (benchmark::kMicrosecond);
BENCHMARK (eqResponse420Points)->Unit (benchmark::kMicrosecond);
BENCHMARK (eqResponseCurve420Points)->Unit (benchmark::kMicrosecond);
// Three iterations, since each one analyses the whole two-minute file.
BENCHMARK (referenceAnalysis120Seconds)->Unit (benchmark::kMillisecond)->Iterations (3);

BENCHMARK_MAIN();
