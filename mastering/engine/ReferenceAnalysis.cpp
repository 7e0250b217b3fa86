#include "ReferenceAnalysis.h"

#include "DspMath.h"
#include "KWeighting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace corvane
{
namespace
{
    constexpr int blockLength = 4096;

    // For the uncompressed formats the file itself bounds how many frames
    // can be real, whatever the header claims; past the end a reader only
    // makes up silence.
    juce::int64 framesTheStreamCanHold (juce::AudioFormatReader& reader)
    {
        const auto format = reader.getFormatName();
        const bool uncompressed = format == "WAV file" || format == "AIFF file";
        const int bytesPerFrame = (int) reader.numChannels * (int) (reader.bitsPerSample / 8);
        if (! uncompressed || reader.input == nullptr || bytesPerFrame <= 0)
            return std::numeric_limits<juce::int64>::max();

        const auto total = reader.input->getTotalLength();
        return total >= 0 ? total / bytesPerFrame : std::numeric_limits<juce::int64>::max();
    }

    void addBlock (ReferenceBlockStats& sum, const ReferenceBlockStats& block) noexcept
    {
        sum.sumSquares += block.sumSquares;
        sum.kWeightedSum += block.kWeightedSum;
        sum.lowSquares += block.lowSquares;
        sum.midSquares += block.midSquares;
        sum.highSquares += block.highSquares;
        sum.midChannelSquares += block.midChannelSquares;
        sum.sideSquares += block.sideSquares;
        sum.leftRight += block.leftRight;
        sum.leftSquares += block.leftSquares;
        sum.rightSquares += block.rightSquares;
        sum.samples += block.samples;
        sum.peak = std::max (sum.peak, block.peak);
    }
} // namespace

TrackAnalysis analyseReferenceTrack (juce::AudioFormatReader& reader, const juce::String& name)
{
    TrackAnalysis result;
    result.name = name;

    const int channels = (int) std::min (reader.numChannels, 2u);
    const double sampleRate = reader.sampleRate;
    if (channels <= 0 || reader.lengthInSamples <= 0 || ! std::isfinite (sampleRate) || sampleRate <= 0.0)
        return result;

    const double countingRate = std::min (sampleRate, highestReferenceSampleRate);
    const auto total = std::min ({ reader.lengthInSamples, (juce::int64) (countingRate * referenceSecondsAnalysed), framesTheStreamCanHold (reader) });
    if (total <= 0)
        return result;

    const float coefLow = onePoleCoefficient (160.0f, sampleRate);
    const float coefHigh = onePoleCoefficient (5500.0f, sampleRate);
    float split160 = 0.0f, split5500 = 0.0f;
    const auto kDesign = KWeightingDesign::forSampleRate (sampleRate);
    std::array<KWeightingFilter, 2> kWeighting {};

    juce::AudioBuffer<float> buffer (channels, blockLength);
    std::vector<ReferenceBlockStats> blocks;
    blocks.reserve ((size_t) ((total + blockLength - 1) / blockLength));

    float maxRms = 0.0f, overallPeak = 0.0f;
    const bool stereo = channels == 2;

    for (juce::int64 position = 0; position < total; position += blockLength)
    {
        const int length = (int) std::min ((juce::int64) blockLength, total - position);
        buffer.clear();
        if (! reader.read (&buffer, 0, length, position, true, true))
            break;

        const float* left = buffer.getReadPointer (0);
        const float* right = buffer.getReadPointer (stereo ? 1 : 0);
        ReferenceBlockStats block;

        for (int n = 0; n < length; ++n)
        {
            const float l = left[n], r = right[n];
            if (! std::isfinite (l) || ! std::isfinite (r))
                continue;

            block.peak = std::max ({ block.peak, std::abs (l), std::abs (r) });
            block.sumSquares += (double) l * l + (stereo ? (double) r * r : 0.0);

            const float mono = stereo ? (l + r) * 0.5f : l;
            split160 += (mono - split160) * coefLow;
            split5500 += (mono - split5500) * coefHigh;
            const float low = split160;
            const float high = mono - split5500;
            const float mid = mono - low - high;
            block.lowSquares += (double) low * low;
            block.midSquares += (double) mid * mid;
            block.highSquares += (double) high * high;

            const double m = ((double) l + r) * 0.5, s = ((double) l - r) * 0.5;
            block.midChannelSquares += m * m;
            block.sideSquares += s * s;
            block.leftRight += (double) l * r;
            block.leftSquares += (double) l * l;
            block.rightSquares += (double) r * r;

            const double weightedLeft = kWeighting[0].process (l, kDesign);
            block.kWeightedSum += weightedLeft * weightedLeft;
            if (stereo)
            {
                const double weightedRight = kWeighting[1].process (r, kDesign);
                block.kWeightedSum += weightedRight * weightedRight;
            }

            ++block.samples;
        }

        block.rms = block.samples > 0 ? (float) std::sqrt (block.sumSquares / ((double) channels * (double) block.samples)) : 0.0f;
        blocks.push_back (block);
        maxRms = std::max (maxRms, block.rms);
        overallPeak = std::max (overallPeak, block.peak);
    }

    if (blocks.empty() || overallPeak <= 0.000001f || maxRms <= 0.000001f)
        return result;

    // The loudness and levels describe the loud part of the track: blocks
    // within about 15 dB of the loudest, unless that is under 3 s of audio.
    ReferenceBlockStats sum;
    for (const auto& block : blocks)
        if (block.rms >= 0.18f * maxRms && block.peak >= 0.0001f)
            addBlock (sum, block);

    if (sum.samples < (juce::int64) (countingRate * 3.0))
    {
        sum = {};
        for (const auto& block : blocks)
            addBlock (sum, block);
    }

    if (sum.samples < 1 || sum.peak <= 0.000001f)
        return result;

    const double n = (double) sum.samples;
    result.valid = true;
    result.peakDb = gainToDb (sum.peak);
    result.rmsDb = gainToDb ((float) std::sqrt (sum.sumSquares / ((double) channels * n)));
    const double k = sum.kWeightedSum / n;
    result.loudnessLufs = k > 1.0e-10 ? (float) (10.0 * std::log10 (k)) - 0.691f : result.rmsDb;
    result.dynamicsDb = result.peakDb - result.rmsDb;
    result.lowDb = gainToDb ((float) std::sqrt (sum.lowSquares / n));
    result.midDb = gainToDb ((float) std::sqrt (sum.midSquares / n));
    result.highDb = gainToDb ((float) std::sqrt (sum.highSquares / n));
    result.widthPercent = std::clamp ((float) (100.0 * std::sqrt (sum.sideSquares / (sum.midChannelSquares + 1.0e-8))), 0.0f, 200.0f);
    result.correlation = stereo ? std::clamp ((float) (sum.leftRight / (std::sqrt (sum.leftSquares * sum.rightSquares) + 1.0e-8)), -1.0f, 1.0f)
                                : 1.0f;
    return withFiniteFields (result);
}

ReferenceLoadResult loadReferenceFile (const juce::File& file)
{
    ReferenceLoadResult result;
    if (! file.existsAsFile())
    {
        result.error = referenceErrors::notFound;
        return result;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
    {
        result.error = referenceErrors::unreadable;
        return result;
    }

    result.analysis = analyseReferenceTrack (*reader, file.getFileNameWithoutExtension());
    if (! result.analysis.valid)
        result.error = referenceErrors::noAudio;
    return result;
}
} // namespace corvane
