/*
 * Helpers for the mastering analysis tests: fixture files in a sandbox folder, WAV writing through
 * JUCE's format writers, a decibel conversion, looped white or pink noise, and an integrated
 * loudness reading from libebur128. Signals are SampleFunction values that map a channel and a
 * sample index to a float. Both the writer and the reference meter pull them in fixed chunks, so a
 * long fixture is never held in one buffer. loudnessCases and loudnessTestRates together form the
 * grid of signals and rates on which loudness readings are compared with the reference meter.
 */
#pragma once

#include "AudioTestSupport.h"
#include "TestEnvironment.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <ebur128.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace corvane::test
{
using veldra::test::render;
using veldra::test::SampleFunction;
using veldra::test::sine;
using veldra::test::twoPi;

// A fresh file in the test's sandbox folder.
inline juce::File fixtureFile (const juce::String& name)
{
    auto folder = veldra::test::sandboxFolder().getChildFile ("fixtures");
    folder.createDirectory();
    auto file = folder.getChildFile (name);
    // A file of the same name left by an earlier run is removed, so the writer starts on an empty
    // file.
    file.deleteFile();
    return file;
}

// Writes a fixture with one of the framework's writers, chunk by chunk.
inline juce::File writeAudioFile (juce::AudioFormat& format, const juce::String& name, double sampleRate, int channels, juce::int64 numSamples, const SampleFunction& f, int bits = 16)
{
    auto file = fixtureFile (name);
    std::unique_ptr<juce::AudioFormatWriter> writer;
    if (auto stream = file.createOutputStream())
    {
        // The writer owns the stream only when it is created; the unique_ptr is released only
        // then, and on failure it deletes the stream as it goes out of scope.
        writer.reset (format.createWriterFor (stream.get(), sampleRate, (unsigned int) channels, bits, {}, 0));
        if (writer != nullptr)
            stream.release();
    }
    // A failed writer fails the test but still returns the file, so the caller carries on and
    // reports its own failures.
    EXPECT_NE (writer, nullptr) << name;
    if (writer == nullptr)
        return file;

    constexpr int chunk = 8192;
    for (juce::int64 start = 0; start < numSamples; start += chunk)
    {
        // The last chunk is shorter. For example, 20000 samples are written as 8192, 8192 and
        // 3616. Passing start to render keeps the sample indices continuous across chunks.
        const int length = (int) std::min ((juce::int64) chunk, numSamples - start);
        const auto buffer = render (channels, length, f, start);
        writer->writeFromAudioSampleBuffer (buffer, 0, length);
    }
    // Deleting the writer flushes it and closes its stream before the file is handed back for
    // reading.
    writer.reset();
    return file;
}

inline juce::File writeWav (const juce::String& name, double sampleRate, int channels, juce::int64 numSamples, const SampleFunction& f, int bits = 16)
{
    juce::WavAudioFormat wav;
    return writeAudioFile (wav, name, sampleRate, channels, numSamples, f, bits);
}

inline float db (double linear)
{
    // For example, 0.5 gives about -6.02 dB; a linear value of zero gives minus infinity.
    return (float) (20.0 * std::log10 (linear));
}
// One second of noise at the rate, repeated: white, or pink through a
// three-pole filter. Every window of whole seconds holds the same power, so
// a running average and an integrated reading agree on it.
inline SampleFunction loopedNoise (double sampleRate, bool pink, float amplitude, int seed = 1234)
{
    // One second of samples, truncated to whole samples, is the loop length.
    const int length = (int) sampleRate;
    // The table is interleaved stereo of length * 2 floats. It is shared so every copy of the
    // returned function reads the same data.
    auto samples = std::make_shared<std::vector<float>> ((size_t) length * 2);
    juce::Random random (seed);
    for (int c = 0; c < 2; ++c)
    {
        // Each channel gets fresh filter states, but the same Random keeps running, so the left
        // and right noise differ.
        double s0 = 0.0, s1 = 0.0, s2 = 0.0;
        for (int n = 0; n < length; ++n)
        {
            const double white = random.nextFloat() * 2.0 - 1.0;
            s0 = 0.99765 * s0 + white * 0.0990460;
            s1 = 0.96300 * s1 + white * 0.2965164;
            s2 = 0.57000 * s2 + white * 1.0526913;
            // Pink noise is the sum of the three one-pole outputs plus part of the white input,
            // scaled by 0.25; white noise uses the random value directly.
            const double x = pink ? (s0 + s1 + s2 + white * 0.1848) * 0.25 : white;
            (*samples)[(size_t) (n * 2 + c)] = amplitude * (float) x;
        }
    }
    // The index wraps with n % length, so any non-negative sample index replays the one-second
    // table.
    return [samples, length] (int c, juce::int64 n)
    { return (*samples)[(size_t) ((n % length) * 2 + c)]; };
}

// The integrated loudness of a stereo signal by an independent meter (libebur128).
inline double referenceMeterLoudness (const SampleFunction& f, double sampleRate, juce::int64 numSamples)
{
    // The meter measures two channels in integrated mode; the rate is truncated to a whole number
    // for the library.
    auto* meter = ebur128_init (2, (unsigned long) sampleRate, EBUR128_MODE_I);
    EXPECT_NE (meter, nullptr);
    if (meter == nullptr)
        return 0.0;
    constexpr int chunk = 4096;
    // Frames are interleaved left and right, so one chunk needs chunk * 2 floats, while the
    // library counts frames.
    std::vector<float> interleaved (chunk * 2);
    for (juce::int64 start = 0; start < numSamples; start += chunk)
    {
        const int length = (int) std::min ((juce::int64) chunk, numSamples - start);
        for (int n = 0; n < length; ++n)
            for (int c = 0; c < 2; ++c)
                interleaved[(size_t) (n * 2 + c)] = f (c, start + n);
        ebur128_add_frames_float (meter, interleaved.data(), (size_t) length);
    }
    double integrated = 0.0;
    // A failed reading is flagged as a test failure, and the value then returned is the 0.0 set
    // above.
    EXPECT_EQ (ebur128_loudness_global (meter, &integrated), EBUR128_SUCCESS);
    // ebur128_destroy takes the pointer's address and frees the meter, so it must come after the
    // reading.
    ebur128_destroy (&meter);
    return integrated;
}

// The signals on which both loudness readings are checked against the
// independent meter, at each sample rate.
struct LoudnessCase
{
    const char* name;
    SampleFunction f;
};

// The cases hold sines low, mid and high in the band, each at its own level, looped pink and white
// noise, and a signal whose channels differ in both level and frequency.
inline std::vector<LoudnessCase> loudnessCases (double fs)
{
    return {
        { "60 Hz sine", sine (60.0, fs, 0.5f) },
        { "1 kHz sine", sine (1000.0, fs, 0.2f) },
        { "10 kHz sine", sine (10000.0, fs, 0.05f) },
        { "pink noise", loopedNoise (fs, true, 0.25f) },
        { "white noise", loopedNoise (fs, false, 0.25f) },
        { "300 Hz left, 2500 Hz right", [fs] (int c, juce::int64 n)
          { return (c == 0 ? 0.3f : 0.1f) * (float) std::sin (twoPi * (c == 0 ? 300.0 : 2500.0) * (double) n / fs); } },
    };
}

inline constexpr double loudnessTestRates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };

} // namespace corvane::test
