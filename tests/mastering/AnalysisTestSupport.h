#pragma once

#include "AudioTestSupport.h"
#include "TestEnvironment.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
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
        writer.reset (format.createWriterFor (stream.get(), sampleRate, (unsigned int) channels, bits, {}, 0));
        if (writer != nullptr)
            stream.release();
    }
    EXPECT_NE (writer, nullptr) << name;
    if (writer == nullptr)
        return file;

    constexpr int chunk = 8192;
    for (juce::int64 start = 0; start < numSamples; start += chunk)
    {
        const int length = (int) std::min ((juce::int64) chunk, numSamples - start);
        const auto buffer = render (channels, length, f, start);
        writer->writeFromAudioSampleBuffer (buffer, 0, length);
    }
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
    return (float) (20.0 * std::log10 (linear));
}
} // namespace corvane::test
