#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace veldra::bench
{
// Runs processBlock over a prepared processor with a steady test signal and
// reports nanoseconds per stereo frame and the real-time factor (audio
// seconds per CPU second) as counters.
inline void runProcessBlock (benchmark::State& state, juce::AudioProcessor& processor, double sampleRate, int blockSize, int channels = 2)
{
    processor.setPlayConfigDetails (channels, channels, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    // One second of a steady test signal, copied block by block so that no
    // timing pause is needed inside the loop.
    const int sourceLength = (int) sampleRate;
    juce::AudioBuffer<float> source (channels, sourceLength);
    juce::Random random (1234);
    for (int i = 0; i < sourceLength; ++i)
    {
        const double phase = 2.0 * juce::MathConstants<double>::pi * 220.0 * i / sampleRate;
        const float s = 0.5f * (float) std::sin (phase) + 0.05f * (random.nextFloat() - 0.5f);
        for (int c = 0; c < channels; ++c)
            source.setSample (c, i, c == 0 ? s : 0.8f * s);
    }

    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    int offset = 0;

    for (auto _ : state)
    {
        if (offset + blockSize > sourceLength)
            offset = 0;
        for (int c = 0; c < channels; ++c)
            buffer.copyFrom (c, 0, source, c, offset, blockSize);
        offset += blockSize;

        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    const auto frames = (double) state.iterations() * blockSize;
    state.counters["ns_per_frame"] = benchmark::Counter (frames * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime_x"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
    state.SetItemsProcessed ((int64_t) frames);
}

// Reports the heap memory one instance holds after prepareToPlay, as the
// counter "bytes". Run it with Iterations (1).
template <typename MakeProcessor>
void reportInstanceMemory (benchmark::State& state, MakeProcessor&& make, double sampleRate = 48000.0, int blockSize = 512)
{
    for (auto _ : state)
    {
        // Small blocks live in the arena, large ones are mapped apart.
        const auto heapInUse = []
        { const auto m = ::mallinfo2(); return m.uordblks + m.hblkhd; };
        const auto before = heapInUse();
        auto processor = make();
        processor->setPlayConfigDetails (2, 2, sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
        const auto after = heapInUse();
        state.counters["bytes"] = (double) after - (double) before;
        benchmark::DoNotOptimize (processor.get());
    }
}
}
