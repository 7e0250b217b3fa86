#include "ReferenceAnalysis.h"

#include "DspMath.h"
#include "KWeighting.h"
#include "Mp3AudioFormat.h"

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

namespace
{
    // The running filters of one pass over a reference: the 160 Hz and 5.5 kHz
    // band split of the mono sum and the K-weighting of each channel.
    class ReferenceBlockMeter
    {
    public:
        explicit ReferenceBlockMeter (double sampleRate)
            : coefLow (onePoleCoefficient (160.0f, sampleRate))
            , coefHigh (onePoleCoefficient (5500.0f, sampleRate))
            , kDesign (KWeightingDesign::forSampleRate (sampleRate))
        {
        }

        // The sums of one block; non-finite frames are left out.
        ReferenceBlockStats measure (const float* left, const float* right, int length, bool stereo, int channels)
        {
            ReferenceBlockStats block;
            for (int n = 0; n < length; ++n)
            {
                const float l = left[n], r = right[n];
                if (! std::isfinite (l) || ! std::isfinite (r))
                    continue;

                block.peak = std::max ({ block.peak, std::abs (l), std::abs (r) });
                block.sumSquares += (double) l * l + (stereo ? (double) r * r : 0.0);
                addBands (block, stereo ? (l + r) * 0.5f : l);
                addStereo (block, l, r);
                addLoudness (block, l, r, stereo);
                ++block.samples;
            }

            block.rms = block.samples > 0 ? (float) std::sqrt (block.sumSquares / ((double) channels * (double) block.samples)) : 0.0f;
            return block;
        }

    private:
        void addBands (ReferenceBlockStats& block, float mono) noexcept
        {
            split160 += (mono - split160) * coefLow;
            split5500 += (mono - split5500) * coefHigh;
            const float low = split160;
            const float high = mono - split5500;
            const float mid = mono - low - high;
            block.lowSquares += (double) low * low;
            block.midSquares += (double) mid * mid;
            block.highSquares += (double) high * high;
        }

        static void addStereo (ReferenceBlockStats& block, float l, float r) noexcept
        {
            const double m = ((double) l + r) * 0.5, s = ((double) l - r) * 0.5;
            block.midChannelSquares += m * m;
            block.sideSquares += s * s;
            block.leftRight += (double) l * r;
            block.leftSquares += (double) l * l;
            block.rightSquares += (double) r * r;
        }

        void addLoudness (ReferenceBlockStats& block, float l, float r, bool stereo) noexcept
        {
            const double weightedLeft = kWeighting[0].process (l, kDesign);
            block.kWeightedSum += weightedLeft * weightedLeft;
            if (stereo)
            {
                const double weightedRight = kWeighting[1].process (r, kDesign);
                block.kWeightedSum += weightedRight * weightedRight;
            }
        }

        const float coefLow, coefHigh;
        const KWeightingDesign kDesign;
        float split160 = 0.0f, split5500 = 0.0f;
        std::array<KWeightingFilter, 2> kWeighting {};
    };

    // The loudness and levels describe the loud part of the track: blocks
    // within about 15 dB of the loudest, unless that is under 3 s of audio.
    ReferenceBlockStats sumOfLoudPart (const std::vector<ReferenceBlockStats>& blocks, float maxRms, double countingRate)
    {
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
        return sum;
    }

    void describeSums (TrackAnalysis& result, const ReferenceBlockStats& sum, int channels, bool stereo)
    {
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

    ReferenceBlockMeter meter (sampleRate);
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

        const auto block = meter.measure (buffer.getReadPointer (0), buffer.getReadPointer (stereo ? 1 : 0), length, stereo, channels);
        blocks.push_back (block);
        maxRms = std::max (maxRms, block.rms);
        overallPeak = std::max (overallPeak, block.peak);
    }

    if (blocks.empty() || overallPeak <= 0.000001f || maxRms <= 0.000001f)
        return result;

    const auto sum = sumOfLoudPart (blocks, maxRms, countingRate);
    if (sum.samples < 1 || sum.peak <= 0.000001f)
        return result;

    describeSums (result, sum, channels, stereo);
    return withFiniteFields (result);
}

namespace
{
    // A reference is read only when its format reports what the readers can
    // decode safely: 1 to 8 channels, 8 to 384 kHz, a sample size that the
    // format's reader decodes and a frame of at least one byte. Larger frames
    // or other sizes make the uncompressed readers divide by zero, write
    // nothing or never finish a read.
    bool hasReadableLayout (const juce::AudioFormatReader& reader)
    {
        if (reader.numChannels < 1 || reader.numChannels > 8)
            return false;
        if (! std::isfinite (reader.sampleRate) || reader.sampleRate < 8000.0 || reader.sampleRate > 384000.0)
            return false;

        const auto bits = reader.bitsPerSample;
        const bool anyWidth = reader.getFormatName() == "FLAC file"; // its reader scales every width from 4 to 32 bits
        const bool decoded = anyWidth ? bits >= 4 && bits <= 32 : bits == 8 || bits == 16 || bits == 24 || bits == 32 || bits == 64;
        return decoded && (reader.numChannels * bits) / 8 > 0;
    }

    // The AIFF reader reads as many comments or markers as a COMT or MARK
    // chunk claims, each one past the last when the chunk ends: thousands of
    // metadata texts from a few bytes. Tells whether the chunk that starts at
    // the stream's position and ends at chunkEnd holds its count and every
    // item it claims: a comment takes 8 bytes and its text, a marker 7 and
    // its text (the padding byte that may follow a text is not required of
    // the last one).
    bool aiffItemsFitChunk (juce::InputStream& stream, juce::int64 chunkEnd, bool markers)
    {
        if (stream.getPosition() + 2 > chunkEnd)
            return false;
        const auto count = (juce::uint16) stream.readShortBigEndian();
        const int itemHeader = markers ? 7 : 8;
        for (int i = 0; i < count; ++i)
        {
            const auto itemStart = stream.getPosition();
            if (itemStart + itemHeader > chunkEnd || ! stream.setPosition (itemStart + itemHeader - (markers ? 1 : 2)))
                return false;
            const int textLength = markers ? (juce::uint8) stream.readByte() : (juce::uint16) stream.readShortBigEndian();
            const auto textEnd = itemStart + itemHeader + textLength;
            if (textEnd > chunkEnd)
                return false;
            // A marker's text and its length byte together take an even
            // number of bytes, a comment's text alone.
            const bool padded = markers ? (textLength & 1) == 0 : (textLength & 1) != 0;
            if (! stream.setPosition (textEnd + (padded ? 1 : 0)))
                return false;
        }
        return true;
    }

    // The AIFF reader leaves its data position unset when the file has no
    // sound data chunk, allocates as much as a metadata chunk claims and
    // reads the comments and markers a chunk claims (see above), before the
    // sound data and after it. Walks the chunks as that reader does and tells
    // whether it meets sound data, every other chunk lies inside the file and
    // every COMT and MARK chunk holds what it claims.
    bool aiffChunksInBounds (juce::InputStream& stream)
    {
        const auto start = stream.getPosition();
        const auto total = stream.getTotalLength();
        const auto chunkName = [] (const char* name)
        { return (int) juce::ByteOrder::littleEndianInt (name); };

        bool found = false, inBounds = true;
        if (stream.readInt() == chunkName ("FORM"))
        {
            const auto length = stream.readIntBigEndian();
            const auto end = stream.getPosition() + length;
            const auto type = stream.readInt();
            if (type == chunkName ("AIFF") || type == chunkName ("AIFC"))
            {
                while (inBounds && stream.getPosition() < end && ! stream.isExhausted())
                {
                    const auto chunk = stream.readInt();
                    const auto chunkLength = (juce::uint32) stream.readIntBigEndian();
                    const auto chunkEnd = stream.getPosition() + chunkLength;
                    if (chunk == chunkName ("SSND"))
                        found = true;
                    else if (total < 0 || chunkEnd > total)
                        inBounds = false;
                    else if (chunk == chunkName ("COMT") || chunk == chunkName ("MARK"))
                        inBounds = aiffItemsFitChunk (stream, chunkEnd, chunk == chunkName ("MARK"));
                    else if (chunk == chunkName ("FVER"))
                    {
                        const auto version = stream.readIntBigEndian();
                        if (version != 0 && version != (int) 0xa2805140)
                            break; // the reader stops here too
                    }
                    if (! stream.setPosition (chunkEnd + (chunkEnd & 1)))
                        break;
                }
            }
        }
        stream.setPosition (start);
        return found && inBounds;
    }

    // The WAV reader builds a channel layout while it parses the header (with
    // more than 128 channels it forms channel types that do not exist), and
    // allocates and loops as far as a metadata chunk claims. Walks the chunks
    // as that reader does and tells whether every format chunk it meets has 0
    // to 8 channels and every chunk but the sound data lies inside the file.
    bool wavChunksInBounds (juce::InputStream& stream)
    {
        const auto start = stream.getPosition();
        const auto total = stream.getTotalLength();
        const auto chunkName = [] (const char* name)
        { return (int) juce::ByteOrder::littleEndianInt (name); };

        bool inBounds = true, rf64 = false;
        juce::uint64 end = 0;
        juce::int64 dataLength = 0;
        const auto first = stream.readInt();
        if (first == chunkName ("RF64"))
        {
            stream.skipNextBytes (4);
            rf64 = true;
        }
        else if (first == chunkName ("RIFF"))
        {
            const auto length = (juce::uint64) (juce::uint32) stream.readInt();
            end = length + (juce::uint64) stream.getPosition();
        }

        const auto startOfRiff = stream.getPosition();
        if ((rf64 || first == chunkName ("RIFF")) && stream.readInt() == chunkName ("WAVE"))
        {
            if (rf64 && stream.readInt() == chunkName ("ds64"))
            {
                const auto length = (juce::uint32) stream.readInt();
                const auto chunkEnd = stream.getPosition() + length + (length & 1);
                end = (juce::uint64) stream.readInt64() + (juce::uint64) startOfRiff;
                dataLength = stream.readInt64();
                stream.setPosition (chunkEnd);
                if (length < 28)
                    end = 0;
            }

            while (inBounds && (juce::uint64) stream.getPosition() < end && ! stream.isExhausted())
            {
                const auto type = stream.readInt();
                const auto length = (juce::uint32) stream.readInt();
                auto chunkEnd = stream.getPosition() + length + (length & 1);
                if (type == chunkName ("fmt "))
                {
                    stream.skipNextBytes (2);
                    const auto channels = (int) stream.readShort();
                    inBounds = channels >= 0 && channels <= 8;
                }
                else if (type == chunkName ("data"))
                {
                    if (rf64 && dataLength > 0)
                        chunkEnd = stream.getPosition() + dataLength + (dataLength & 1);
                }
                else if (total < 0 || chunkEnd - (length & 1) > total)
                {
                    inBounds = false;
                }
                if (! stream.setPosition (chunkEnd))
                    break;
            }
        }
        stream.setPosition (start);
        return inBounds;
    }

    // Passes reads through and counts the bytes they deliver.
    class CountingInputStream final : public juce::InputStream
    {
    public:
        explicit CountingInputStream (std::unique_ptr<juce::InputStream> sourceStream)
            : source (std::move (sourceStream)) {}

        juce::int64 getTotalLength() override { return source->getTotalLength(); }
        bool isExhausted() override { return source->isExhausted(); }
        juce::int64 getPosition() override { return source->getPosition(); }
        bool setPosition (juce::int64 position) override { return source->setPosition (position); }

        int read (void* destBuffer, int maxBytesToRead) override
        {
            const int got = source->read (destBuffer, maxBytesToRead);
            delivered += std::max (got, 0);
            return got;
        }

        juce::int64 bytesDelivered() const noexcept { return delivered; }

    private:
        std::unique_ptr<juce::InputStream> source;
        juce::int64 delivered = 0;
    };

    // Reads through another reader and fails a read that makes no progress.
    // For the uncompressed formats that is a read that takes no byte from the
    // file. A compressed format's decoder may still hold audio once the file
    // is read to its end, so there it is a read that takes no byte and gives
    // only zeros after a second of such reads: the silence a reader makes up
    // past the end of a file whose header claims more than it holds.
    class ProgressCheckingReader final : public juce::AudioFormatReader
    {
    public:
        ProgressCheckingReader (std::unique_ptr<juce::AudioFormatReader> sourceReader, CountingInputStream& sourceStream)
            : juce::AudioFormatReader (nullptr, sourceReader->getFormatName())
            , source (std::move (sourceReader))
            , stream (sourceStream)
        {
            sampleRate = source->sampleRate;
            bitsPerSample = source->bitsPerSample;
            numChannels = source->numChannels;
            usesFloatingPointData = source->usesFloatingPointData;
            lengthInSamples = std::min (source->lengthInSamples, framesTheStreamCanHold (*source));
            uncompressed = getFormatName() == "WAV file" || getFormatName() == "AIFF file";
        }

        bool readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer, juce::int64 startSampleInFile, int numSamples) override
        {
            const auto before = stream.bytesDelivered();
            if (! source->readSamples (destSamples, numDestChannels, startOffsetInDestBuffer, startSampleInFile, numSamples))
                return false;
            if (numSamples <= 0)
                return true;

            const bool tookBytes = stream.bytesDelivered() > before;
            if (uncompressed)
                return tookBytes;

            if (tookBytes || ! stream.isExhausted() || ! allZero (destSamples, numDestChannels, startOffsetInDestBuffer, numSamples))
            {
                framesWithoutProgress = 0;
                return true;
            }
            framesWithoutProgress += numSamples;
            return (double) framesWithoutProgress < sampleRate;
        }

    private:
        bool allZero (const int* const* destSamples, int numDestChannels, int startOffset, int numSamples) const
        {
            for (int c = 0; c < std::min (numDestChannels, (int) numChannels); ++c)
                if (destSamples[c] != nullptr)
                    for (int n = 0; n < numSamples; ++n)
                        if (destSamples[c][startOffset + n] != 0)
                            return false;
            return true;
        }

        std::unique_ptr<juce::AudioFormatReader> source;
        CountingInputStream& stream;
        juce::int64 framesWithoutProgress = 0;
        bool uncompressed = false;
    };
} // namespace

ReferenceLoadResult loadReferenceStream (std::unique_ptr<juce::InputStream> stream, const juce::File& nameAndType)
{
    ReferenceLoadResult result;
    if (stream == nullptr)
    {
        result.error = referenceErrors::unreadable;
        return result;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    formats.registerFormat (new Mp3AudioFormat(), false);

    auto counted = std::make_unique<CountingInputStream> (std::move (stream));
    auto& countedStream = *counted;
    const auto start = counted->getPosition();
    std::unique_ptr<juce::AudioFormatReader> reader;
    for (auto* format : formats)
    {
        if (! format->canHandleFile (nameAndType) || ! counted->setPosition (start))
            continue;
        if (dynamic_cast<juce::AiffAudioFormat*> (format) != nullptr && ! aiffChunksInBounds (*counted))
            continue;
        if (dynamic_cast<juce::WavAudioFormat*> (format) != nullptr && ! wavChunksInBounds (*counted))
            continue;
        reader.reset (format->createReaderFor (counted.get(), false));
        if (reader != nullptr)
        {
            counted.release(); // the reader owns the stream now
            break;
        }
    }

    if (reader == nullptr || ! hasReadableLayout (*reader))
    {
        result.error = referenceErrors::unreadable;
        return result;
    }

    ProgressCheckingReader checked (std::move (reader), countedStream);
    result.analysis = analyseReferenceTrack (checked, nameAndType.getFileNameWithoutExtension());
    if (! result.analysis.valid)
        result.error = referenceErrors::noAudio;
    return result;
}

ReferenceLoadResult loadReferenceFile (const juce::File& file)
{
    if (! file.existsAsFile())
    {
        ReferenceLoadResult result;
        result.error = referenceErrors::notFound;
        return result;
    }
    return loadReferenceStream (file.createInputStream(), file);
}
} // namespace corvane
