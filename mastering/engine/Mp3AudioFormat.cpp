/*
 * Adapts the system MPEG decoder library to the JUCE reader interface. A reader pulls its bytes
 * through two callbacks on its own input stream, checks the first frame's format, scans once for
 * the exact length, and only then marks itself valid; createReaderFor hands out a reader only when
 * all of that succeeds. Reads decode into an interleaved float buffer and copy frames out channel
 * by channel, with readIndex and available tracking the frames left between calls. nextFrame lets
 * a read that continues where the last one stopped skip the seek, and after decoding ends, reads
 * give silence until a seek succeeds.
 */
#include "Mp3AudioFormat.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

namespace corvane
{
namespace
{
    // The first frame's sample rate must fall in this range or the reader stays invalid.
    constexpr long lowestSampleRate = 8000;
    constexpr long highestSampleRate = 384000;

    // Decoder calls in a row that give no audio before a read stops: each one
    // consumes input or meets the end, so this only cuts a run of bad frames short.
    constexpr int callsWithoutAudioAllowed = 32;

    // The library is set up once per process, on first use; if that fails, every later reader
    // fails too.
    bool decoderLibraryReady()
    {
        static const bool ready = mpg123_init() == MPG123_OK;
        return ready;
    }

    // The decoder's only source of bytes: the reader's input stream.
    mpg123_ssize_t readFromStream (void* handle, void* buffer, size_t count)
    {
        auto* stream = static_cast<juce::InputStream*> (handle);
        // JUCE streams read an int count, so a larger request reads at most INT_MAX bytes and the
        // decoder sees a short read.
        const auto wanted = (int) std::min (count, (size_t) std::numeric_limits<int>::max());
        const auto got = stream->read (buffer, wanted);
        return got < 0 ? -1 : (mpg123_ssize_t) got;
    }

    // Seeks only to positions inside the stream; anything else is an error.
    off_t seekInStream (void* handle, off_t offset, int whence)
    {
        auto* stream = static_cast<juce::InputStream*> (handle);
        const auto total = stream->getTotalLength();
        juce::int64 base = 0;
        if (whence == SEEK_CUR)
            base = stream->getPosition();
        else if (whence == SEEK_END)
            base = total;
        else if (whence != SEEK_SET)
            return -1;

        // A negative base means the position or length is unknown (-1); the second test stops base
        // + offset from overflowing.
        if (base < 0 || (offset > 0 && base > std::numeric_limits<juce::int64>::max() - (juce::int64) offset))
            return -1;
        const auto target = base + (juce::int64) offset;
        // Example: SEEK_END with offset -10 on a 1000-byte stream gives 990; 1010 fails. With an
        // unknown total, only negative targets are refused.
        if (target < 0 || (total >= 0 && target > total) || ! stream->setPosition (target))
            return -1;
        return (off_t) stream->getPosition();
    }

    class Mp3Reader final : public juce::AudioFormatReader
    {
    public:
        explicit Mp3Reader (juce::InputStream* source)
            : juce::AudioFormatReader (source, "MP3 file")
        {
            if (source == nullptr || ! decoderLibraryReady())
                return;

            int error = MPG123_OK;
            decoder = mpg123_new (nullptr, &error);
            if (decoder == nullptr)
                return;

            mpg123_param (decoder, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_NO_FRANKENSTEIN, 0.0);
            // Clears every output format, then accepts each rate the library lists, mono or
            // stereo, as 32-bit float only.
            mpg123_format_none (decoder);
            const long* rates = nullptr;
            size_t numRates = 0;
            mpg123_rates (&rates, &numRates);
            for (size_t i = 0; i < numRates; ++i)
                mpg123_format (decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);

            // The cleanup callback is null, so the decoder never frees the stream; the base reader
            // owns input.
            if (mpg123_replace_reader_handle (decoder, readFromStream, seekInStream, nullptr) != MPG123_OK
                || mpg123_open_handle (decoder, input) != MPG123_OK)
                return;

            long rate = 0;
            int channels = 0, encoding = 0;
            if (mpg123_getformat (decoder, &rate, &channels, &encoding) != MPG123_OK || encoding != MPG123_ENC_FLOAT_32
                || channels < 1 || channels > 2 || rate < lowestSampleRate || rate > highestSampleRate)
                return;

            // The first frame's format is the file's: a stream that changes it ends there.
            mpg123_format_none (decoder);
            mpg123_format (decoder, rate, channels, encoding);

            // One pass over the frame headers gives the exact length.
            if (mpg123_scan (decoder) != MPG123_OK)
                return;
            const auto length = mpg123_length (decoder);
            if (length <= 0)
                return;

            // Kept so decodeNext can refuse a later format change.
            format = { rate, channels };
            // The size is in bytes; the buffer holds at least 4608 floats, or the decoder's output
            // block if that is larger.
            const auto block = std::max (mpg123_outblock (decoder), (size_t) 4608 * sizeof (float));
            decoded.resize (block / sizeof (float));

            sampleRate = (double) rate;
            numChannels = (unsigned int) channels;
            bitsPerSample = 32;
            usesFloatingPointData = true;
            lengthInSamples = (juce::int64) length;
            valid = true;
        }

        ~Mp3Reader() override
        {
            if (decoder != nullptr)
                mpg123_delete (decoder);
        }

        bool isValid() const noexcept { return valid; }

        // clearSamplesBeyondAvailableLength zeroes the part past the file's end and shortens
        // numSamples to the rest, so a read wholly past the end returns true with silence.
        bool readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer, juce::int64 startSampleInFile, int numSamples) override
        {
            clearSamplesBeyondAvailableLength (destSamples, numDestChannels, startOffsetInDestBuffer, startSampleInFile, numSamples, lengthInSamples);
            if (numSamples <= 0)
                return true;

            int written = 0;
            // A read that starts where the last one ended continues decoding without seeking.
            if (valid && startSampleInFile != nextFrame)
                seekTo (startSampleInFile);

            int idleCalls = 0;
            const int channels = (int) numChannels;
            while (valid && ! ended && written < numSamples)
            {
                if (available == 0)
                {
                    decodeNext();
                    // The count resets whenever a call yields audio, so only consecutive empty
                    // calls end the read.
                    idleCalls = available > 0 ? 0 : idleCalls + 1;
                    if (idleCalls >= callsWithoutAudioAllowed)
                        ended = true;
                    continue;
                }

                // Example: 1000 samples wanted and 1152 buffered copies 1000 and leaves 152 for
                // the next call.
                const int count = std::min (available, numSamples - written);
                for (int c = 0; c < numDestChannels && c < channels; ++c)
                {
                    if (destSamples[c] == nullptr)
                        continue;
                    // The reader reports floating-point data, so the int destination buffers hold
                    // floats.
                    auto* dest = reinterpret_cast<float*> (destSamples[c]) + startOffsetInDestBuffer + written;
                    // Interleaved frames: for stereo with readIndex 3, channel 1 starts at index 7
                    // and steps by 2.
                    const float* source = decoded.data() + (size_t) readIndex * (size_t) channels + (size_t) c;
                    for (int n = 0; n < count; ++n)
                        dest[n] = source[(size_t) n * (size_t) channels];
                }
                written += count;
                readIndex += count;
                available -= count;
            }

            // If decoding ended early, the rest of the request is zeroed.
            for (int c = 0; c < numDestChannels; ++c)
                if (destSamples[c] != nullptr && written < numSamples)
                    juce::zeromem (destSamples[c] + startOffsetInDestBuffer + written, sizeof (int) * (size_t) (numSamples - written));

            // Set to the requested end even after a short read, so the next contiguous read skips
            // the seek and stays silent while ended.
            nextFrame = startSampleInFile + numSamples;
            return written > 0;
        }

    private:
        struct Format
        {
            long rate = 0;
            int channels = 0;
        };

        void seekTo (juce::int64 frame)
        {
            available = readIndex = 0;
            const auto position = mpg123_seek (decoder, (off_t) frame, SEEK_SET);
            // A failed seek or one that lands elsewhere ends reading; an exact seek clears ended
            // again.
            ended = position < 0 || (juce::int64) position != frame;
        }

        void decodeNext()
        {
            size_t bytes = 0;
            const int status = mpg123_read (decoder, decoded.data(), decoded.size() * sizeof (float), &bytes);
            readIndex = 0;
            // Bytes become frames; for example, 9216 bytes in stereo are 1152 frames.
            available = (int) (bytes / (sizeof (float) * numChannels));

            if (status == MPG123_NEW_FORMAT)
            {
                long rate = 0;
                int channels = 0, encoding = 0;
                if (mpg123_getformat (decoder, &rate, &channels, &encoding) != MPG123_OK || rate != format.rate
                    || channels != format.channels || encoding != MPG123_ENC_FLOAT_32)
                    ended = true;
            }
            else if (status != MPG123_OK)
            {
                ended = true;
            }

            // At MPG123_DONE the final bytes still count; any other end discards them.
            if (ended && status != MPG123_DONE)
                available = 0;
        }

        mpg123_handle* decoder = nullptr;
        Format format;
        std::vector<float> decoded;
        int readIndex = 0, available = 0;
        juce::int64 nextFrame = 0;
        bool valid = false, ended = false;
    };
} // namespace

Mp3AudioFormat::Mp3AudioFormat()
    : juce::AudioFormat ("MP3 file", ".mp3")
{
}

juce::Array<int> Mp3AudioFormat::getPossibleSampleRates()
{
    return { 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000 };
}

juce::Array<int> Mp3AudioFormat::getPossibleBitDepths()
{
    return { 32 };
}

bool Mp3AudioFormat::canDoStereo()
{
    return true;
}

bool Mp3AudioFormat::canDoMono()
{
    return true;
}

bool Mp3AudioFormat::isCompressed()
{
    return true;
}

juce::AudioFormatReader* Mp3AudioFormat::createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails)
{
    auto reader = std::make_unique<Mp3Reader> (sourceStream);
    if (reader->isValid())
        return reader.release();

    // The AudioFormatReader destructor deletes input, so clearing it leaves the stream with the
    // caller.
    if (! deleteStreamIfOpeningFails)
        reader->input = nullptr;
    return nullptr;
}

juce::AudioFormatWriter* Mp3AudioFormat::createWriterFor (juce::OutputStream*, double, unsigned int, int, const juce::StringPairArray&, int)
{
    return nullptr;
}
} // namespace corvane
