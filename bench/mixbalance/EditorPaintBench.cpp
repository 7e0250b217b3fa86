#include "BrevantEditor.h"
#include "RepaintingWindow.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

// The paint that one refresh of the editor costs in a window, at rest with
// music playing: a hub and three channels each take a 60 Hz tick's worth of
// audio (800 frames at 48 kHz, a tone whose level swells and fades), then the
// editor's timer ticks, and the window repaints what the editor asked for
// (veldra::test::RepaintingWindow), in the software renderer. Only that repaint
// is timed. mode:1 is the hub's editor, mode:0 a channel's.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int framesPerTick = 800;

struct PlayingSession
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::vector<std::unique_ptr<BrevantAudioProcessor>> instances; // the hub first
    juce::AudioBuffer<float> buffer { 2, framesPerTick };
    juce::MidiBuffer midi;
    juce::int64 frame = 0;

    PlayingSession()
    {
        const char* names[] = { "MASTER", "Kick", "Bass", "Lead Vox" };
        for (int i = 0; i < 4; ++i)
        {
            auto instance = std::make_unique<BrevantAudioProcessor>();
            auto* mode = instance->parameters.getParameter ("instanceMode");
            mode->setValueNotifyingHost (mode->convertTo0to1 (i == 0 ? 1.0f : 0.0f));
            juce::AudioProcessor::TrackProperties properties;
            properties.name = names[i];
            instance->updateTrackProperties (properties);
            instance->setPlayConfigDetails (2, 2, sampleRate, framesPerTick);
            instance->prepareToPlay (sampleRate, framesPerTick);
            instances.push_back (std::move (instance));
        }
    }

    // One tick's worth of audio through every instance.
    void play()
    {
        for (size_t i = 0; i < instances.size(); ++i)
        {
            for (int n = 0; n < framesPerTick; ++n)
            {
                const auto t = (double) (frame + n) / sampleRate;
                const auto swell = 0.3 + 0.25 * std::sin (2.0 * juce::MathConstants<double>::pi * (0.4 + 0.3 * (double) i) * t);
                const auto s = (float) (swell * std::sin (2.0 * juce::MathConstants<double>::pi * (110.0 * (double) (i + 1)) * t));
                buffer.setSample (0, n, s);
                buffer.setSample (1, n, 0.8f * s);
            }
            instances[i]->processBlock (buffer, midi);
        }
        frame += framesPerTick;
    }
};

void editorPaintPerTick (benchmark::State& state)
{
    const bool hub = state.range (0) != 0;
    const auto scale = (float) state.range (1) / 100.0f;

    PlayingSession session;
    std::unique_ptr<juce::AudioProcessorEditor> created (session.instances[hub ? 0 : 1]->createEditor());
    auto& editor = dynamic_cast<BrevantAudioProcessorEditor&> (*created);
    editor.setUiScale (scale);
    veldra::test::RepaintingWindow window (editor);

    // A second of music first, so that every meter is up and gliding.
    for (int tick = 0; tick < 60; ++tick)
    {
        session.play();
        editor.timerCallback();
        window.paintRequested();
    }

    double paintedPixels = 0.0, paintSeconds = 0.0;
    for (auto _ : state)
    {
        session.play();
        editor.timerCallback();
        for (const auto& area : window.requested())
            paintedPixels += (double) area.getWidth() * area.getHeight();

        const auto start = std::chrono::steady_clock::now();
        window.paintRequested();
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime (seconds);
        paintSeconds += seconds;
    }

    // The share of the window's pixels repainted per tick, and of a 60 Hz tick's time spent painting.
    const auto ticks = std::max (1.0, (double) state.iterations());
    state.counters["painted_pixels"] = paintedPixels / ticks / ((double) editor.getWidth() * editor.getHeight());
    state.counters["tick_share"] = paintSeconds / ticks * 60.0;
}
}

BENCHMARK (editorPaintPerTick)->ArgNames ({ "mode", "scale" })->ArgsProduct ({ { 1, 0 }, { 100, 150 } })->UseManualTime()->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
