#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

// A four-bar groove at 120 bpm, rendered once and then played in a loop, in
// three stereo stems: a kick, a bass line, and chords with hats. Its level
// moves from bar to bar and its stereo image from chord to chord, so meters,
// analysers and scopes have something to show.
class MusicSignal
{
public:
    enum Stem
    {
        kick,
        bass,
        music,
        numStems
    };

    static constexpr double bpm = 120.0;

    explicit MusicSignal (double sampleRate);

    // The stem's next numSamples frames from the loop position, into both channels of out.
    void copyStem (Stem stem, juce::AudioBuffer<float>& out, int numSamples) const;
    void advance (int numSamples) noexcept;

    juce::int64 getPosition() const noexcept { return position; }

private:
    std::array<juce::AudioBuffer<float>, numStems> loop;
    int loopLength = 0;
    int readIndex = 0;
    juce::int64 position = 0;
};
