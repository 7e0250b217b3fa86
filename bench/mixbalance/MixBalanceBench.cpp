/*
 * Benchmarks the Brevant processor three ways: a default channel through the shared processBlock
 * harness, a hub with gain and a capture kept running, and the hub's scan steps with 64 prepared
 * channels alive. Each case builds its ScopedJuceInitialiser_GUI before any processor, so reverse
 * destruction keeps JUCE's GUI runtime up until they are gone.
 */
#include "BlockBenchmark.h"

#include "BrevantProcessor.h"

#include <juce_events/juce_events.h>

namespace
{
void setPlain (BrevantAudioProcessor& processor, const juce::String& id, float plainValue)
{
    // setValueNotifyingHost takes a normalised value, so the plain value goes through the
    // parameter's range first.
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

// A channel at unity gain: the analysis and meters alone.
void channelAtUnity (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BrevantAudioProcessor processor;
    // No parameter is changed; state.range (0) is the block size, 64 or 512 from the registration.
    veldra::bench::runProcessBlock (state, processor, 48000.0, (int) state.range (0));
}

// A hub with a gain applied and a capture running through the whole measurement.
void hubWithGainAndCapture (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const int blockSize = (int) state.range (0);
    constexpr double sampleRate = 48000.0;
    BrevantAudioProcessor processor;
    setPlain (processor, "instanceMode", 1.0f);
    processor.setGain (-3.0f);
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> source (2, (int) sampleRate);
    for (int i = 0; i < source.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            source.setSample (c, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * i / sampleRate) * (c == 0 ? 1.0f : 0.8f));

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    int offset = 0;
    juce::int64 capturedFrames = 0;
    processor.startCapture (12.0);

    for (auto _ : state)
    {
        // At 512-sample blocks, 93 blocks read 47616 frames, then the wrap leaves the last 384
        // unread; at 64 the second splits evenly.
        if (offset + blockSize > source.getNumSamples())
            offset = 0;
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, source, c, offset, blockSize);
        offset += blockSize;

        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));

        // Keep a capture running: restart it before it reaches its 12-second target.
        capturedFrames += blockSize;
        // At 512-sample blocks, 528000 frames is first exceeded after 1032 blocks (528384), about
        // a second short of the 12-second target.
        if (capturedFrames > (juce::int64) (11.0 * sampleRate))
        {
            processor.startCapture (12.0);
            capturedFrames = 0;
        }
    }

    const auto frames = (double) state.iterations() * blockSize;
    // kIsRate divides by run time and kInvert flips it, so this reads time per frame × 1e-9:
    // nanoseconds per frame.
    state.counters["ns_per_frame"] = benchmark::Counter (frames * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime_x"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
}

// What the hub editor's timer does when a scan ends: collect 64 channels and build the report.
void collectAndReport64 (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    double nowMs = 1000.0;
    BrevantAudioProcessor hub;
    setPlain (hub, "instanceMode", 1.0f);
    // The lambda reads nowMs by reference, so advancing nowMs moves the hub's clock.
    hub.setClockForTesting ([&nowMs]
                            { return nowMs; });

    const char* names[] = { "Kick", "Bass", "Lead Vox", "Hats", "Clap", "Piano", "Pad", "Riser" };
    std::vector<std::unique_ptr<BrevantAudioProcessor>> channels;
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int i = 0; i < 64; ++i)
    {
        auto channel = std::make_unique<BrevantAudioProcessor>();
        juce::AudioProcessor::TrackProperties properties;
        properties.name = juce::String (names[i % 8]) + " " + juce::String (i);
        channel->updateTrackProperties (properties);
        channel->prepareToPlay (48000.0, 512);
        for (int block = 0; block < 20; ++block)
        {
            for (int c = 0; c < 2; ++c)
                for (int j = 0; j < 512; ++j)
                    buffer.setSample (c, j, 0.3f * (float) std::sin (0.01 * (i + 1) * (block * 512 + j)));
            channel->processBlock (buffer, midi);
        }
        channels.push_back (std::move (channel));
    }

    for (auto _ : state)
    {
        // scanMix and a 4000 ms step of the test clock run untimed; only tickScan is measured,
        // with the clock always 4 s past the previous iteration's.
        state.PauseTiming();
        hub.scanMix();
        nowMs += 4000.0;
        state.ResumeTiming();
        hub.tickScan();
    }
    benchmark::DoNotOptimize (hub.getReportText().length());
}
}

BENCHMARK (channelAtUnity)->Arg (64)->Arg (512);
BENCHMARK (hubWithGainAndCapture)->Arg (64)->Arg (512);
BENCHMARK (collectAndReport64)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
