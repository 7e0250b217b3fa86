/*
 * Google Benchmark throughput tests of the processor, run through the shared block runner: whole
 * with its defaults, with a heavy setting, and with one stage at a time switched on. Single stages
 * are also driven directly with a steady sine by runStage, and a last test takes the memory of one
 * prepared instance. Every throughput test runs at blocks of 64 and 512 samples, read through
 * state.range (0). The direct stage tests report nanoseconds per frame and a multiple of real
 * time; where the stage reduces level, they also report a gain figure.
 */
#include "AudioTestSupport.h"
#include "BlockBenchmark.h"

#include "CorvaneAudioProcessor.h"
#include "CorvaneHeavySetting.h"
#include "CorvaneParameters.h"
#include "DspMath.h"

#include <malloc.h>

namespace
{
using corvane::test::applyHeavySetting;
constexpr double sampleRate = 48000.0;

void processorDefaults (benchmark::State& state)
{
    CorvaneAudioProcessor processor;
    veldra::bench::runProcessBlock (state, processor, sampleRate, (int) state.range (0));
}

void processorHeavy (benchmark::State& state)
{
    CorvaneAudioProcessor processor;
    applyHeavySetting (processor);
    veldra::bench::runProcessBlock (state, processor, sampleRate, (int) state.range (0));
}

// The processor as a host drives it (meters and live analysis included) with
// one stage at work and every other at its default.
enum class Stage
{
    equaliser,
    compressor,
    saturation,
    imager,
    limiter
};

// Each case only changes settings through the processor's handles; every other parameter keeps its
// default.
void applyStage (CorvaneAudioProcessor& processor, Stage stage)
{
    namespace p = corvane::params;
    const auto& h = processor.handles;
    switch (stage)
    {
        case Stage::equaliser: // the twelve bells of the equaliser stage bench
            for (size_t b = 0; b < (size_t) p::eqBands.count; ++b)
            {
                h.of<p::eqBand::on>()[b].set (true);
                h.of<p::eqBand::type>()[b].set (corvane::bell);
                // Bands are spaced by a factor of 1.6 from 60 Hz, so band index 11 sits near 10.6
                // kHz.
                h.of<p::eqBand::freq>()[b].set (60.0f * std::pow (1.6f, (float) b));
                // Even bands boost 2 dB, odd bands cut 1.5 dB.
                h.of<p::eqBand::gain>()[b].set (b % 2 == 0 ? 2.0f : -1.5f);
                h.of<p::eqBand::q>()[b].set (1.2f);
            }
            break;
        case Stage::compressor:
            h.of<p::compIn>().set (true);
            h.of<p::compThreshold>().set (18.0f);
            h.of<p::compMakeup>().set (3.0f);
            break;
        case Stage::saturation:
            // Uses the full number of bands, each with its own style index.
            h.of<p::satBandCount>().set (p::satBands.count);
            for (size_t b = 0; b < (size_t) p::satBands.count; ++b)
            {
                h.of<p::satBand::drive>()[b].set (40.0f);
                h.of<p::satBand::style>()[b].set ((int) b);
                h.of<p::satBand::mix>()[b].set (60.0f);
            }
            break;
        case Stage::imager:
            h.of<p::imageStereoize>().set (40.0f);
            // Band 1 keeps its default width.
            h.of<p::imageBand::width>()[0].set (-50.0f);
            h.of<p::imageBand::width>()[2].set (30.0f);
            h.of<p::imageBand::width>()[3].set (60.0f);
            break;
        case Stage::limiter:
            h.of<p::limiterLookahead>().set (5.0f);
            h.of<p::limiterGain>().set (6.0f);
            h.of<p::ceiling>().set (-1.0f);
            break;
    }
}

void processorOneStage (benchmark::State& state, Stage stage)
{
    CorvaneAudioProcessor processor;
    applyStage (processor, stage);
    veldra::bench::runProcessBlock (state, processor, sampleRate, (int) state.range (0));
}

// A stage alone over a steady stereo signal, block by block.
template <typename ProcessBlock>
void runStage (benchmark::State& state, float amplitude, ProcessBlock&& processBlock)
{
    const int blockSize = (int) state.range (0);
    // One second of source: 48000 samples of 220 Hz, a whole number of cycles, with the right
    // channel at 0.9 of the left.
    const int length = (int) sampleRate;
    juce::AudioBuffer<float> source (2, length);
    for (int n = 0; n < length; ++n)
    {
        const float s = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * n / sampleRate);
        source.setSample (0, n, s);
        source.setSample (1, n, 0.9f * s);
    }

    juce::AudioBuffer<float> buffer (2, blockSize);
    int offset = 0;
    for (auto _ : state)
    {
        // A block that would run past the end starts over at 0. At 64 samples, 750 blocks fit
        // exactly. At 512, the wrap comes after 93 blocks and the last 384 samples are not used.
        if (offset + blockSize > length)
            offset = 0;
        // Each iteration copies fresh input, so the stage never processes its own output again.
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, source, c, offset, blockSize);
        offset += blockSize;
        processBlock (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    // Frames processed over the whole run, for the counters below.
    const auto frames = (double) state.iterations() * blockSize;
    // kIsRate divides by the run's seconds and kInvert flips the result, giving nanoseconds per
    // frame: 1e6 frames in 10 ms reads as 10 ns per frame.
    state.counters["ns_per_frame"] = benchmark::Counter (frames * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Seconds of audio per second of run: 48000 frames in 10 ms reads as 100 times real time.
    state.counters["realtime_x"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
}

void equaliserTwelveBells (benchmark::State& state)
{
    corvane::Equaliser equaliser;
    equaliser.prepare (2);
    corvane::EqBandArray bands;
    for (int b = 0; b < 12; ++b)
    {
        auto& band = bands[(size_t) b];
        band.on = true;
        band.type = corvane::bell;
        band.frequencyHz = 60.0f * std::pow (1.6f, (float) b);
        band.gainDb = b % 2 == 0 ? 2.0f : -1.5f;
        band.q = 1.2f;
    }
    runStage (state, 0.5f, [&] (juce::AudioBuffer<float>& buffer)
              {
            // Designs are updated in every block, so their cost is part of each timed block.
            equaliser.updateDesigns (bands, 0, sampleRate);
            equaliser.process (buffer.getArrayOfWritePointers(), 2, buffer.getNumSamples(), bands); });
}

void compressorTenDbReduction (benchmark::State& state)
{
    corvane::GlueCompressor compressor;
    compressor.prepare (2);
    const auto coefficient = [] (double ms)
    { return corvane::smoothingCoefficient (sampleRate, ms * 0.001); };
    const auto settings = corvane::GlueCompressor::makeSettings ({ .enabled = true,
                                                                   .compressorIn = true,
                                                                   .threshold = 20.0f,
                                                                   .ratio = 1.0f,
                                                                   .range = 40.0f,
                                                                   .makeup = 0.0f,
                                                                   .mix = 100.0f,
                                                                   .release = 2.0f,
                                                                   .attackCoefficient = coefficient (3.0),
                                                                   .releaseCoefficient = coefficient (400.0),
                                                                   .sampleRate = sampleRate });
    // A level 13.3 dB above the threshold: 4:1 takes 10 dB off it.
    float lowest = 0.0f;
    // 0.655 is about −3.7 dBFS.
    runStage (state, 0.655f, [&] (juce::AudioBuffer<float>& buffer)
              { lowest = compressor.process (buffer.getArrayOfWritePointers(), 2, buffer.getNumSamples(), settings); });
    // The compressor's gain after the last block, in dB.
    state.counters["gain_db"] = corvane::gainToDb (compressor.getGain());
}

void limiterSixDbReduction (benchmark::State& state)
{
    corvane::LookaheadLimiter limiter;
    limiter.reset();
    const auto coefficient = [] (double ms)
    { return corvane::smoothingCoefficient (sampleRate, ms * 0.001); };
    // 240 lookahead samples are 5 ms at 48 kHz.
    const auto settings = corvane::LookaheadLimiter::makeSettings ({ .enabled = true,
                                                                     .gain = 0.0f,
                                                                     .ceiling = -6.0f,
                                                                     .transientLink = 75.0f,
                                                                     .releaseLink = 100.0f,
                                                                     .release = 400.0f,
                                                                     .style = 0,
                                                                     .lookaheadSamples = 240,
                                                                     .attackCoefficient = coefficient (22.2),
                                                                     .releaseCoefficient = coefficient (400.0),
                                                                     .sampleRate = sampleRate });
    float reduction = 0.0f;
    // A full-scale sine meets a −6 dB ceiling; the counter keeps the reduction from the last
    // block.
    runStage (state, 1.0f, [&] (juce::AudioBuffer<float>& buffer)
              { reduction = limiter.process (buffer.getWritePointer (0), buffer.getWritePointer (1), buffer.getNumSamples(), settings); });
    state.counters["reduction_db"] = reduction;
}

void imagerAllBands (benchmark::State& state)
{
    // Every band at its own width, so the split runs every frame.
    auto imager = std::make_unique<corvane::StereoImager>();
    imager->reset();
    // Three crossovers split the signal into four bands, each with its own width.
    const auto settings = corvane::StereoImager::makeSettings ({ .crossovers = { 140.0f, 2000.0f, 10000.0f }, .widths = { -100.0f, 30.0f, 0.0f, 50.0f }, .sampleRate = sampleRate });
    runStage (state, 0.5f, [&] (juce::AudioBuffer<float>& buffer)
              { imager->process (buffer.getWritePointer (0), buffer.getWritePointer (1), buffer.getNumSamples(), settings); });
}

// Heap and object memory of one instance after prepareToPlay at 48 kHz.
void instanceMemory (benchmark::State& state)
{
    for (auto _ : state)
    {
        // Bytes in use on the heap plus bytes in mapped blocks, before and after, so the
        // difference covers both construction and prepareToPlay.
        const auto before = mallinfo2();
        auto processor = std::make_unique<CorvaneAudioProcessor>();
        processor->setPlayConfigDetails (2, 2, sampleRate, 512);
        processor->prepareToPlay (sampleRate, 512);
        // Taken while the processor is still alive; it is freed only when the iteration ends.
        const auto after = mallinfo2();
        const auto bytes = (double) ((after.uordblks + after.hblkhd) - (before.uordblks + before.hblkhd));
        state.counters["instance_bytes"] = bytes;
        // The object itself was allocated on the heap too, so this size is already part of
        // instance_bytes.
        state.counters["object_bytes"] = (double) sizeof (CorvaneAudioProcessor);
    }
}
} // namespace

BENCHMARK (processorDefaults)->Arg (64)->Arg (512);
BENCHMARK (processorHeavy)->Arg (64)->Arg (512);
// BENCHMARK_CAPTURE passes the stage after state and adds the label to the test's name.
BENCHMARK_CAPTURE (processorOneStage, eqOnlyTwelveBells, Stage::equaliser)->Arg (64)->Arg (512);
BENCHMARK_CAPTURE (processorOneStage, compressorOnly, Stage::compressor)->Arg (64)->Arg (512);
BENCHMARK_CAPTURE (processorOneStage, saturationOnly, Stage::saturation)->Arg (64)->Arg (512);
BENCHMARK_CAPTURE (processorOneStage, imagerOnly, Stage::imager)->Arg (64)->Arg (512);
BENCHMARK_CAPTURE (processorOneStage, limiterOnly, Stage::limiter)->Arg (64)->Arg (512);
BENCHMARK (equaliserTwelveBells)->Arg (64)->Arg (512);
BENCHMARK (compressorTenDbReduction)->Arg (64)->Arg (512);
BENCHMARK (limiterSixDbReduction)->Arg (64)->Arg (512);
BENCHMARK (imagerAllBands)->Arg (64)->Arg (512);
// One iteration: the figures come from a single construction, not from timing.
BENCHMARK (instanceMemory)->Iterations (1);

BENCHMARK_MAIN();
