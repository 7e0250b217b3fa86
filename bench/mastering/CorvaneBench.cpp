#include "BlockBenchmark.h"

#include "CorvaneAudioProcessor.h"
#include "CorvaneHeavySetting.h"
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

// A stage alone over a steady stereo signal, block by block.
template <typename ProcessBlock>
void runStage (benchmark::State& state, float amplitude, ProcessBlock&& processBlock)
{
    const int blockSize = (int) state.range (0);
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
        if (offset + blockSize > length)
            offset = 0;
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, source, c, offset, blockSize);
        offset += blockSize;
        processBlock (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    const auto frames = (double) state.iterations() * blockSize;
    state.counters["ns_per_frame"] = benchmark::Counter (frames * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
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
            equaliser.updateDesigns (bands, 0, sampleRate);
            equaliser.process (buffer.getArrayOfWritePointers(), 2, buffer.getNumSamples(), bands); });
}

void compressorTenDbReduction (benchmark::State& state)
{
    corvane::GlueCompressor compressor;
    compressor.prepare (2);
    const auto coefficient = [] (double ms)
    { return (float) (1.0 - std::exp (-1.0 / (ms * 0.001 * sampleRate))); };
    const auto settings = corvane::GlueCompressor::makeSettings (true, true, 20.0f, 1.0f, 40.0f, 0.0f, 100.0f, 2.0f, coefficient (3.0), coefficient (400.0), 0.0f, sampleRate);
    // A level 13.3 dB above the threshold: 4:1 takes 10 dB off it.
    float lowest = 0.0f;
    runStage (state, 0.655f, [&] (juce::AudioBuffer<float>& buffer)
              { lowest = compressor.process (buffer.getArrayOfWritePointers(), 2, buffer.getNumSamples(), settings); });
    state.counters["gain_db"] = corvane::gainToDb (compressor.getGain());
}

void limiterSixDbReduction (benchmark::State& state)
{
    corvane::LookaheadLimiter limiter;
    limiter.reset();
    const auto coefficient = [] (double ms)
    { return (float) (1.0 - std::exp (-1.0 / (ms * 0.001 * sampleRate))); };
    const auto settings = corvane::LookaheadLimiter::makeSettings (true, 0.0f, -6.0f, 75.0f, 100.0f, 400.0f, 0.0f, 240, coefficient (22.2), coefficient (400.0), sampleRate);
    float reduction = 0.0f;
    runStage (state, 1.0f, [&] (juce::AudioBuffer<float>& buffer)
              { reduction = limiter.process (buffer.getWritePointer (0), buffer.getWritePointer (1), buffer.getNumSamples(), settings); });
    state.counters["reduction_db"] = reduction;
}

// Heap and object memory of one instance after prepareToPlay at 48 kHz.
void instanceMemory (benchmark::State& state)
{
    for (auto _ : state)
    {
        const auto before = mallinfo2();
        auto processor = std::make_unique<CorvaneAudioProcessor>();
        processor->setPlayConfigDetails (2, 2, sampleRate, 512);
        processor->prepareToPlay (sampleRate, 512);
        const auto after = mallinfo2();
        const auto bytes = (double) ((after.uordblks + after.hblkhd) - (before.uordblks + before.hblkhd));
        state.counters["instance_bytes"] = bytes;
        state.counters["object_bytes"] = (double) sizeof (CorvaneAudioProcessor);
    }
}
} // namespace

BENCHMARK (processorDefaults)->Arg (64)->Arg (512);
BENCHMARK (processorHeavy)->Arg (64)->Arg (512);
BENCHMARK (equaliserTwelveBells)->Arg (64)->Arg (512);
BENCHMARK (compressorTenDbReduction)->Arg (64)->Arg (512);
BENCHMARK (limiterSixDbReduction)->Arg (64)->Arg (512);
BENCHMARK (instanceMemory)->Iterations (1);

BENCHMARK_MAIN();
