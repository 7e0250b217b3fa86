#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace corvane
{
// Reads MPEG audio files (layers 1 to 3, ".mp3") with the system's MPEG
// decoder library. The decoder takes its bytes only from the given stream,
// gives 32-bit float samples of one or two channels, and a reader is made only
// for a stream whose first frame decodes at a sample rate from 8 to 384 kHz.
// A read past the decoded audio gives silence; a read that decodes nothing at
// all returns false. Writing is not offered.
class Mp3AudioFormat final : public juce::AudioFormat
{
public:
    Mp3AudioFormat();

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;
    bool canDoStereo() override;
    bool canDoMono() override;
    bool isCompressed() override;

    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails) override;

    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int, const juce::StringPairArray&, int) override;
    using juce::AudioFormat::createWriterFor;
};
} // namespace corvane
