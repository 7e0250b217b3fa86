/*
 * Renders sixteen beats of a four-bar groove once, sample by sample, into three stereo stems, then
 * hands out blocks of them from a read index that wraps at the loop's end. copyStem leaves the
 * index alone, so any number of stems can be copied for one block before advance moves it on.
 * advance also keeps a position that never wraps, which a play head can read.
 */
#include "MusicSignal.h"

#include <cmath>

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

// One bar each: the bass note and the chord (three notes), in Hz.
struct Bar
{
    double bassHz;
    std::array<double, 3> chordHz;
    // Scales all three stems during its bar.
    float level;
};
constexpr std::array<Bar, 4> bars { {
    { 55.00, { 220.00, 261.63, 329.63 }, 1.0f },
    { 43.65, { 174.61, 220.00, 261.63 }, 0.8f },
    { 65.41, { 261.63, 329.63, 392.00 }, 0.9f },
    { 49.00, { 196.00, 246.94, 293.66 }, 0.55f },
} };
} // namespace

MusicSignal::MusicSignal (double sampleRate)
{
    const double beatSeconds = 60.0 / bpm;
    // At 48 kHz: 16 × 0.5 s × 48000 = 384000 samples, exactly 750 blocks of 512.
    loopLength = (int) std::lround (16.0 * beatSeconds * sampleRate);
    for (auto& stem : loop)
    {
        stem.setSize (2, loopLength);
        stem.clear();
    }

    // A fixed seed gives the same hats on every run.
    juce::Random random (1234);
    double kickPhase = 0.0, bassPhase = 0.0;
    std::array<double, 6> chordPhases {};
    float previousNoise = 0.0f;
    for (int n = 0; n < loopLength; ++n)
    {
        const double t = n / sampleRate;
        const double beat = t / beatSeconds;
        // The bar comes from the beat: beat 5.5 falls in bar 1, and the modulo keeps the index
        // inside the table.
        const auto& bar = bars[(size_t) ((int) (beat / 4.0) % 4)];
        const double sinceBeat = (beat - std::floor (beat)) * beatSeconds;

        // Kick: a falling sine on every beat.
        kickPhase += twoPi * (48.0 + 110.0 * std::exp (-sinceBeat * 35.0)) / sampleRate;
        // The pitch set just above falls from 48 + 110 = 158 Hz at each beat towards 48 Hz. Phases
        // accumulate, so the sweep has no jumps, and the level decays as exp(-7 t) from each beat.
        const auto k = (float) (0.8 * std::exp (-sinceBeat * 7.0) * std::sin (kickPhase)) * bar.level;
        loop[kick].setSample (0, n, k);
        loop[kick].setSample (1, n, k);

        // Bass: a four-harmonic saw on every eighth note.
        const double sinceEighth = (beat * 2.0 - std::floor (beat * 2.0)) * beatSeconds * 0.5;
        bassPhase += twoPi * bar.bassHz / sampleRate;
        double saw = 0.0;
        // The first four harmonics of a sawtooth, each at 1/h; the envelope restarts every eighth
        // note, that is every 0.25 s.
        for (int h = 1; h <= 4; ++h)
            saw += std::sin (h * bassPhase) / h;
        const auto b = (float) (0.3 * std::exp (-sinceEighth * 6.0) * saw) * bar.level;
        loop[bass].setSample (0, n, b);
        loop[bass].setSample (1, n, b);

        // Chords: each note a little detuned between left and right, with a
        // slow swell; hats: bursts of high noise on the off-beat sixteenths.
        const double swell = 0.6 + 0.4 * std::sin (twoPi * t * 0.25);
        std::array<double, 2> chord {};
        for (size_t v = 0; v < 3; ++v)
            for (size_t c = 0; c < 2; ++c)
            {
                auto& phase = chordPhases[v * 2 + c];
                // Left runs at 0.997 and right at 1.003 of the note, so 220 Hz becomes 219.34 and
                // 220.66 Hz. Each of the six voices keeps its own phase.
                phase += twoPi * bar.chordHz[v] * (c == 0 ? 0.997 : 1.003) / sampleRate;
                chord[c] += 0.1 * swell * std::sin (phase);
            }
        const double sixteenth = beat * 4.0;
        const bool offBeat = ((int) sixteenth % 2) == 1;
        const double sinceSixteenth = (sixteenth - std::floor (sixteenth)) * beatSeconds * 0.25;
        const float noise = random.nextFloat() * 2.0f - 1.0f;
        // Taking the difference of successive noise samples tilts the noise to the high end.
        // previousNoise is updated on every sample, whether a hat plays or not.
        const auto hat = offBeat ? (float) (0.25 * std::exp (-sinceSixteenth * 60.0)) * (noise - previousNoise) : 0.0f;
        previousNoise = noise;
        // Off-beat sixteenths alternate sides: index 1 leans right (0.7), index 3 leans left,
        // since the left channel gets 1 − pan.
        const float pan = ((int) sixteenth % 4) == 1 ? 0.7f : 0.3f;
        loop[music].setSample (0, n, ((float) chord[0] + hat * (1.0f - pan)) * bar.level);
        loop[music].setSample (1, n, ((float) chord[1] + hat * pan) * bar.level);
    }
}

void MusicSignal::copyStem (Stem stem, juce::AudioBuffer<float>& out, int numSamples) const
{
    for (int c = 0; c < out.getNumChannels(); ++c)
    {
        int done = 0;
        int from = readIndex;
        while (done < numSamples)
        {
            // Splits at the loop's end: from 383800 with 512 wanted, it copies 200 samples and
            // then 312 from the start.
            const int run = std::min (numSamples - done, loopLength - from);
            // Output channel c reads the stem's channel c % 2, so any outputs beyond two repeat
            // the stereo pair.
            out.copyFrom (c, done, loop[(size_t) stem], c % 2, from, run);
            done += run;
            from = 0;
        }
    }
}

void MusicSignal::advance (int numSamples) noexcept
{
    readIndex = (readIndex + numSamples) % loopLength;
    position += numSamples;
}
