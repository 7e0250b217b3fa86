#pragma once

#include "MusicSignal.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

// The instances of one bundle that the benchmark plays, loaded through the
// framework's VST3 hosting as a host loads them, and the thread that plays
// signal through them in real time: one block every block's duration of the
// clock, as an audio device asks for it.
//
// single: one instance on the whole groove. hub, channel: BREVANT's mix, a
// hub on the master bus fed by three channel instances (KICK, BASS, MUSIC);
// the editor shown is the hub's or the first channel's.
class HostedSession : private juce::Thread
{
public:
    enum class Layout
    {
        single,
        hub,
        channel
    };

    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    HostedSession (const juce::File& bundle, Layout layout);
    ~HostedSession() override;

    // Empty when every instance loaded and took its settings.
    const juce::String& getError() const noexcept { return error; }

    juce::AudioPluginInstance& getShownInstance() const { return *instances[shownIndex]; }

    void startPlaying();
    void stopPlaying();

    // Blocks that started more than four blocks late since the last call.
    int takeLateBlocks() noexcept { return lateBlocks.exchange (0); }

private:
    struct GroovePlayHead : juce::AudioPlayHead
    {
        const MusicSignal* signal = nullptr;
        juce::Optional<PositionInfo> getPosition() const override;
    };

    void run() override;
    void playOneBlock();
    bool setParameterText (juce::AudioPluginInstance&, const juce::String& name, const juce::String& text);

    juce::VST3PluginFormat format;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances; // the hub last
    size_t shownIndex = 0;
    bool hasHub = false;
    MusicSignal signal { sampleRate };
    GroovePlayHead playHead;
    std::vector<juce::AudioBuffer<float>> buffers;
    juce::AudioBuffer<float> mix;
    juce::MidiBuffer midi;
    std::atomic<int> lateBlocks { 0 };
    juce::String error;
};
