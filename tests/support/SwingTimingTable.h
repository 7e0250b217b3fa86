#pragma once

#include "TestPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// TAMBLE's timing on the host's grid, as one table that the unit tests run on
// the processor and the host tests on the built bundle: a click train on every
// third sixteenth line at swing 100 %, in the two ways hosts place their play
// head.
namespace veldra::test::swingtiming
{
// What the play head reports as a block's position.
enum class PlayHead
{
    input, // the grid position of the block's first input sample
    output, // that position less the reported latency: where the output is heard
};

struct Case
{
    double rate;
    int baseDelay; // the reported latency, the delay of even sixteenths
    int shift; // the extra delay of odd sixteenths at 120 bpm
    PlayHead head;
    int offset; // samples from the line to its click
};

constexpr double bpm = 120.0;
constexpr int lineStep = 3; // every third line: even and odd lines by turns
constexpr int clickCount = 8;
constexpr int blockSize = 512;
constexpr float levels[] = { 0.8f, -0.5f }; // per channel

inline std::vector<Case> cases()
{
    struct Rate
    {
        double rate;
        int baseDelay, shift;
    };
    std::vector<Case> all;
    for (const auto& r : { Rate { 44100.0, 529, 1323 }, Rate { 48000.0, 576, 1440 }, Rate { 96000.0, 1152, 2880 } })
        for (const auto head : { PlayHead::input, PlayHead::output })
            for (const int offset : { 0, -8, 10 })
                all.push_back ({ r.rate, r.baseDelay, r.shift, head, offset });
    return all;
}

inline std::string describe (const Case& c)
{
    return std::to_string ((int) c.rate) + " Hz, play head at the " + (c.head == PlayHead::input ? "input" : "output")
           + ", click " + std::to_string (c.offset) + " from the line";
}

// A play head of the case's kind on a steady 120 bpm grid that starts at
// input sample 0; tell it each block's first input sample before the block.
struct GridPlayHead : TestPlayHead
{
    GridPlayHead (double rate, PlayHead kind, int latency)
        : samplesPerBeat (rate * 60.0 / swingtiming::bpm)
        , lag (kind == PlayHead::output ? latency : 0)
    {
        TestPlayHead::bpm = swingtiming::bpm;
        moveTo (0);
    }

    void moveTo (int firstInputSample)
    {
        const juce::int64 position = firstInputSample - lag;
        ppq = (double) position / samplesPerBeat;
        timeInSamples = position;
    }

    double samplesPerBeat;
    int lag;
};

// Sets a parameter by its name through its host-notifying setter; false when
// there is none.
inline bool setNormalised (juce::AudioProcessor& p, const juce::String& name, float value)
{
    for (auto* parameter : p.getParameters())
        if (parameter->getName (100) == name)
        {
            parameter->setValueNotifyingHost (value);
            return true;
        }
    return false;
}

// Runs the audio through the processor in blocks, under a play head of the
// given kind. The processor is prepared at the rate, and reports its latency.
inline void runOnTheGrid (juce::AudioProcessor& p, juce::AudioBuffer<float>& audio, double rate, PlayHead kind)
{
    GridPlayHead head (rate, kind, p.getLatencySamples());
    p.setPlayHead (&head);
    juce::MidiBuffer midi;
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        head.moveTo (start);
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, std::min (blockSize, audio.getNumSamples() - start));
        p.processBlock (block, midi);
    }
    p.setPlayHead (nullptr);
}

struct Outcome
{
    int clicks = 0;
    int lost = 0; // clicks that do not come out at 0.9 of their level at their delay
    int extra = 0; // appearances of a click anywhere else (the most on one channel)
    float weakest = 1.0f; // the lowest share of its level a click came out with at its delay

    bool exact() const { return lost == 0 && extra == 0; }
    std::string describe() const
    {
        return std::to_string (lost) + " of " + std::to_string (clicks) + " clicks lost, " + std::to_string (extra)
               + " extra appearances, weakest " + juce::String (weakest, 2).toStdString();
    }
};

// The click train of the case through the processor, prepared at the case's
// rate, at swing 100 %.
inline Outcome runClickTrain (juce::AudioProcessor& p, const Case& c)
{
    const double sixteenth = c.rate * 60.0 / bpm / 4.0;
    const int lastLine = lineStep * clickCount;
    juce::AudioBuffer<float> audio (2, (int) std::ceil (sixteenth * (lastLine + 2)));
    audio.clear();

    std::vector<int> clickAt, expectedAt;
    for (int line = lineStep; line <= lastLine; line += lineStep)
    {
        const int at = (int) std::ceil (line * sixteenth) + c.offset; // the line's first sample, and the offset
        clickAt.push_back (at);
        expectedAt.push_back (at + c.baseDelay + (line % 2 != 0 ? c.shift : 0));
        for (int ch = 0; ch < 2; ++ch)
            audio.setSample (ch, at, levels[ch]);
    }

    if (! setNormalised (p, "Swing", 1.0f))
        return { (int) clickAt.size(), (int) clickAt.size(), 0, 0.0f };
    runOnTheGrid (p, audio, c.rate, c.head);

    Outcome outcome;
    outcome.clicks = (int) clickAt.size();
    std::vector<bool> lost (clickAt.size(), false);
    for (int ch = 0; ch < 2; ++ch)
    {
        const float level = levels[ch];
        const auto share = [&] (int n)
        { return audio.getSample (ch, n) / level; };

        for (size_t k = 0; k < expectedAt.size(); ++k)
        {
            const float s = share (expectedAt[k]);
            outcome.weakest = std::min (outcome.weakest, s);
            lost[k] = lost[k] || s < 0.9f;
        }

        // An appearance is a run of samples at a quarter of the level or more;
        // the ones that hold an expected sample are the clicks themselves.
        int appearances = 0, atTheirDelay = 0;
        for (int n = 0; n < audio.getNumSamples(); ++n)
        {
            if (std::abs (share (n)) < 0.25f)
                continue;
            bool expected = false;
            for (; n < audio.getNumSamples() && std::abs (share (n)) >= 0.25f; ++n)
                expected = expected || std::find (expectedAt.begin(), expectedAt.end(), n) != expectedAt.end();
            ++appearances;
            atTheirDelay += expected ? 1 : 0;
        }
        outcome.extra = std::max (outcome.extra, appearances - atTheirDelay);
    }
    for (const bool l : lost)
        outcome.lost += l ? 1 : 0;
    return outcome;
}

// A second of noise at swing 0, across eight sixteenth changes: the number of
// output samples that are not the input delayed by exactly the base delay.
inline int samplesOffTheBaseDelay (juce::AudioProcessor& p, double rate, PlayHead kind, int baseDelay)
{
    juce::Random random (7);
    juce::AudioBuffer<float> input (2, (int) rate);
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < input.getNumSamples(); ++n)
            input.setSample (ch, n, random.nextFloat() * 2.0f - 1.0f);

    if (! setNormalised (p, "Swing", 0.0f))
        return input.getNumSamples();
    auto output = input;
    runOnTheGrid (p, output, rate, kind);

    int off = 0;
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < input.getNumSamples(); ++n)
            off += output.getSample (ch, n) != (n >= baseDelay ? input.getSample (ch, n - baseDelay) : 0.0f) ? 1 : 0;
    return off;
}
} // namespace veldra::test::swingtiming
