#include "AnalysisTestSupport.h"

#include "Mp3AudioFormat.h"
#include "ReferenceAnalysis.h"

#include <lame.h>

#include <cstring>
#include <string>

using namespace corvane;
using namespace corvane::test;

namespace
{
using Bytes = std::vector<juce::uint8>;

void append (Bytes& b, const char* text)
{
    b.insert (b.end(), text, text + std::strlen (text));
}

void appendLittle (Bytes& b, juce::uint64 value, int size)
{
    for (int i = 0; i < size; ++i)
        b.push_back ((juce::uint8) (value >> (8 * i)));
}

void appendBig (Bytes& b, juce::uint64 value, int size)
{
    for (int i = size - 1; i >= 0; --i)
        b.push_back ((juce::uint8) (value >> (8 * i)));
}

// Sample bytes that read as a loud square wave in any sample format.
void appendSquareWave (Bytes& b, int numBytes)
{
    for (int i = 0; i < numBytes; ++i)
        b.push_back ((i / 64) % 2 == 0 ? 0x40 : 0xc0);
}

struct WavHeader
{
    int formatTag = 1, channels = 2, bits = 16;
    juce::uint32 rate = 44100;
    juce::uint32 formatLength = 16;
    juce::int64 declaredData = -1; // -1: the real length
    int dataBytes = 4096;
    bool dataChunk = true;
};

// The RIFF chunk's length field: every byte after it.
void setRiffLength (Bytes& b)
{
    const auto riff = (juce::uint32) (b.size() - 8);
    std::memcpy (b.data() + 4, &riff, 4);
}

// A RIFF/WAVE file of the given header.
Bytes wavBytes (const WavHeader& h)
{
    Bytes b;
    append (b, "RIFF");
    appendLittle (b, 0, 4);
    append (b, "WAVE");
    append (b, "fmt ");
    appendLittle (b, h.formatLength, 4);
    const auto frame = (juce::uint32) (h.channels * h.bits / 8);
    appendLittle (b, (juce::uint64) h.formatTag, 2);
    appendLittle (b, (juce::uint64) h.channels, 2);
    appendLittle (b, h.rate, 4);
    appendLittle (b, (juce::uint64) h.rate * frame, 4);
    appendLittle (b, frame, 2);
    appendLittle (b, (juce::uint64) h.bits, 2);
    for (juce::uint32 i = 16; i < h.formatLength; ++i)
        b.push_back (0);
    if (h.dataChunk)
    {
        append (b, "data");
        appendLittle (b, (juce::uint64) (h.declaredData < 0 ? h.dataBytes : h.declaredData), 4);
        appendSquareWave (b, h.dataBytes);
    }
    setRiffLength (b);
    return b;
}

// A sound WAV file followed, inside its RIFF chunk, by a chunk that claims
// more bytes than the file holds and starts with the given word.
Bytes wavWithChunk (const char* id, juce::uint32 claimedLength, juce::uint32 firstWord)
{
    auto b = wavBytes ({});
    append (b, id);
    appendLittle (b, claimedLength, 4);
    appendLittle (b, firstWord, 4);
    setRiffLength (b);
    return b;
}

// The 80-bit extended float that AIFF files hold their sample rate in.
void appendExtended (Bytes& b, juce::uint64 rate)
{
    if (rate == 0)
    {
        appendBig (b, 0, 10);
        return;
    }
    int exponent = 63;
    while ((rate & (1ull << 63)) == 0)
    {
        rate <<= 1;
        --exponent;
    }
    appendBig (b, (juce::uint64) (16383 + exponent), 2);
    appendBig (b, rate, 8);
}

// One chunk of an AIFF file: its name, its length and its content, padded to
// an even length.
Bytes aiffChunk (const char* name, const Bytes& content)
{
    Bytes b;
    append (b, name);
    appendBig (b, content.size(), 4);
    b.insert (b.end(), content.begin(), content.end());
    if ((content.size() & 1) != 0)
        b.push_back (0);
    return b;
}

struct AiffHeader
{
    int channels = 2, bits = 16;
    juce::uint32 frames = 1000;
    juce::uint64 rate = 44100;
    bool soundData = true;
    int dataBytes = 4000;
    Bytes chunksBeforeData = {}, chunksAfterData = {};
};

Bytes aiffBytes (const AiffHeader& h)
{
    Bytes b;
    append (b, "FORM");
    appendBig (b, 0, 4);
    append (b, "AIFF");
    append (b, "COMM");
    appendBig (b, 18, 4);
    appendBig (b, (juce::uint64) h.channels, 2);
    appendBig (b, h.frames, 4);
    appendBig (b, (juce::uint64) h.bits, 2);
    appendExtended (b, h.rate);
    b.insert (b.end(), h.chunksBeforeData.begin(), h.chunksBeforeData.end());
    if (h.soundData)
    {
        append (b, "SSND");
        appendBig (b, (juce::uint64) h.dataBytes + 8, 4);
        appendBig (b, 0, 8);
        appendSquareWave (b, h.dataBytes);
    }
    b.insert (b.end(), h.chunksAfterData.begin(), h.chunksAfterData.end());
    const auto form = (juce::uint32) (b.size() - 8);
    for (int i = 0; i < 4; ++i)
        b[(size_t) (4 + i)] = (juce::uint8) (form >> (8 * (3 - i)));
    return b;
}

// 1 s of stereo tone as JUCE's AIFF writer writes it, with three markers and
// three comments whose texts have odd and even lengths (one is empty).
Bytes aiffWithCommentsAndMarkers()
{
    juce::StringPairArray metadata;
    for (const auto* count : { "NumCuePoints", "NumCueLabels", "NumCueNotes" })
        metadata.set (count, "3");
    const char* const labels[] = { "intro", "drop", "" };
    for (int i = 0; i < 3; ++i)
    {
        const juce::String n (i), identifier (i + 1);
        metadata.set ("Cue" + n + "Identifier", identifier);
        metadata.set ("Cue" + n + "Offset", juce::String (10000 * i));
        metadata.set ("CueLabel" + n + "Identifier", identifier);
        metadata.set ("CueLabel" + n + "Text", labels[i]);
        metadata.set ("CueNote" + n + "TimeStamp", juce::String (i));
        metadata.set ("CueNote" + n + "Identifier", identifier);
        metadata.set ("CueNote" + n + "Text", juce::String ("mastered ") + labels[i]);
    }

    juce::MemoryBlock block;
    juce::AiffAudioFormat aiff;
    auto* stream = new juce::MemoryOutputStream (block, false);
    std::unique_ptr<juce::AudioFormatWriter> writer (aiff.createWriterFor (stream, 44100.0, 2, 16, metadata, 0));
    if (writer == nullptr)
    {
        delete stream;
        ADD_FAILURE() << "no AIFF writer";
        return {};
    }
    const auto audio = render (2, 44100, sine (1000.0, 44100.0, 0.5f));
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    writer.reset(); // writes the final header
    const auto* data = static_cast<const juce::uint8*> (block.getData());
    return Bytes (data, data + block.getSize());
}

// Encodes a signal as a constant 320 kbit/s MP3 with the encoder's own
// header frame, which tells the decoder the exact length.
Bytes encodeMp3 (int channels, int sampleRate, int numSamples, const SampleFunction& f)
{
    const auto pcm = render (channels, numSamples, f);
    lame_t lame = lame_init();
    lame_set_num_channels (lame, channels);
    lame_set_in_samplerate (lame, sampleRate);
    lame_set_out_samplerate (lame, sampleRate);
    lame_set_mode (lame, channels == 1 ? MONO : STEREO);
    lame_set_brate (lame, 320);
    lame_set_quality (lame, 5);
    lame_set_bWriteVbrTag (lame, 1);
    EXPECT_EQ (lame_init_params (lame), 0);

    Bytes mp3 ((size_t) numSamples * 5 / 4 + 7200 * 2);
    int size = lame_encode_buffer_ieee_float (lame, pcm.getReadPointer (0), pcm.getReadPointer (channels - 1), numSamples, mp3.data(), (int) mp3.size());
    EXPECT_GE (size, 0);
    size += lame_encode_flush (lame, mp3.data() + size, (int) mp3.size() - size);
    mp3.resize ((size_t) std::max (size, 0));

    juce::uint8 tag[2880];
    const auto tagSize = lame_get_lametag_frame (lame, tag, sizeof (tag));
    if (tagSize > 0 && tagSize <= mp3.size())
        std::memcpy (mp3.data(), tag, tagSize);
    lame_close (lame);
    return mp3;
}

juce::File writeBytes (const juce::String& name, const Bytes& bytes)
{
    auto file = fixtureFile (name);
    file.create();
    if (! bytes.empty())
        file.replaceWithData (bytes.data(), bytes.size());
    return file;
}

// Loads the bytes as a file and as a stream; both must agree.
ReferenceLoadResult loadBoth (const juce::String& name, const Bytes& bytes)
{
    const auto file = writeBytes (name, bytes);
    auto fromFile = loadReferenceFile (file);
    const auto fromStream = loadReferenceStream (std::make_unique<juce::MemoryInputStream> (bytes.data(), bytes.size(), false), file);
    EXPECT_EQ (fromFile.error, fromStream.error) << name;
    EXPECT_EQ (fromFile.analysis.valid, fromStream.analysis.valid) << name;
    if (fromFile.analysis.valid && fromStream.analysis.valid)
    {
        EXPECT_FLOAT_EQ (fromFile.analysis.loudnessLufs, fromStream.analysis.loudnessLufs) << name;
    }
    return fromFile;
}

Bytes truncated (Bytes b, size_t size)
{
    b.resize (std::min (size, b.size()));
    return b;
}
} // namespace

// Every header here is refused before a sample is read, or read to its end;
// a hang shows as the test's time-out.
TEST (CorvaneReferenceLoader, HostileHeadersAreRefusedOrReadToTheirEnd)
{
    const auto sineMp3 = encodeMp3 (2, 44100, 44100, sine (1000.0, 44100.0, 0.5f));
    ASSERT_GT (sineMp3.size(), 1000u);

    Bytes id3Only;
    append (id3Only, "ID3");
    appendBig (id3Only, 0x0400, 2);
    appendBig (id3Only, 0x00, 1);
    appendBig (id3Only, 0x7f7f7f7f, 4); // a 256 MB tag, then nothing

    Bytes frameHeaders; // layer 3 frame headers with nothing between them
    for (int i = 0; i < 200; ++i)
        appendBig (frameHeaders, 0xfffb9064, 4);

    Bytes noise (8192);
    juce::Random random (17);
    for (auto& byte : noise)
        byte = (juce::uint8) random.nextInt (256);

    auto aiffFormLie = aiffBytes ({});
    aiffFormLie[4] = 0x7f; // the FORM claims 2 GB

    // 127 bytes: a 26-byte comment chunk that claims 65,246 comments, which
    // the reader would read on past the chunk and the file.
    Bytes comments;
    appendBig (comments, 65246, 2);
    appendBig (comments, 0, 24); // three comments without text
    const auto claimingComments = aiffBytes ({ 1, 8, 39, 44100, true, 39, aiffChunk ("COMT", comments) });
    ASSERT_EQ (claimingComments.size(), 127u);

    const auto oneMarker = [] (juce::uint64 claimed)
    {
        Bytes b;
        appendBig (b, claimed, 2);
        appendBig (b, 1, 2); // its identifier, position and text "a"
        appendBig (b, 0, 4);
        appendBig (b, 1, 1);
        append (b, "a");
        return aiffChunk ("MARK", b);
    };
    Bytes commentTextPastChunk;
    appendBig (commentTextPastChunk, 1, 2);
    appendBig (commentTextPastChunk, 0, 6);
    appendBig (commentTextPastChunk, 200, 2); // 200 bytes of text in a 12-byte chunk
    appendBig (commentTextPastChunk, 0, 2);
    Bytes instrumentOf4Gb;
    append (instrumentOf4Gb, "INST");
    appendBig (instrumentOf4Gb, 0xfffffff0u, 4);
    const auto commentsAndMarkers = aiffWithCommentsAndMarkers();

    const juce::String unreadable = referenceErrors::unreadable;
    struct Case
    {
        const char* name;
        Bytes bytes;
        bool refused;
    };
    const std::vector<Case> cases {
        // AIFF: fewer than 8 bits and no sound data (39 bytes), other sizes, no data, odd rates.
        { "tiny.aiff", []
          { auto b = aiffBytes ({ 1, 4, 1000, 44100, false, 0 }); b.push_back (0); return b; }(),
          true },
        { "4 bit.aiff", aiffBytes ({ 1, 4 }), true },
        { "0 bit.aiff", aiffBytes ({ 2, 0 }), true },
        { "12 bit.aiff", aiffBytes ({ 2, 12 }), true },
        { "no sound data.aiff", aiffBytes ({ 2, 16, 1000000, 44100, false, 0 }), true },
        { "1500 channels.aiff", aiffBytes ({ 1500, 32, 10 }), true },
        { "9 channels.aiff", aiffBytes ({ 9, 16, 10 }), true },
        { "0 Hz.aiff", aiffBytes ({ 2, 16, 1000, 0 }), true },
        { "1 GHz.aiff", aiffBytes ({ 2, 16, 1000, 1000000000 }), true },
        { "lying frames.aiff", aiffBytes ({ 2, 16, 0xffffffffu }), false },
        { "lying form.aiff", aiffFormLie, false },
        { "cut in comm.aiff", truncated (aiffBytes ({}), 30), true },
        { "cut in data.aiff", truncated (aiffBytes ({}), 100), false },
        { "instrument chunk of 4 GB.aiff", []
          { Bytes b; append (b, "FORM"); appendBig (b, 100, 4); append (b, "AIFFINST"); appendBig (b, 0xfffffff0u, 4); auto rest = aiffBytes ({}); b.insert (b.end(), rest.begin() + 12, rest.end()); return b; }(),
          true },
        // AIFF metadata that claims more than its chunk holds, before the sound data or after it.
        { "65246 comments in 26 bytes.aiff", claimingComments, true },
        { "65535 markers after the sound data.aiff", aiffBytes ({ .chunksAfterData = oneMarker (65535) }), true },
        { "comments after the sound data.aiff", aiffBytes ({ .chunksAfterData = aiffChunk ("COMT", comments) }), true },
        { "comment text past its chunk.aiff", aiffBytes ({ .chunksBeforeData = aiffChunk ("COMT", commentTextPastChunk) }), true },
        { "empty comment chunk.aiff", aiffBytes ({ .chunksBeforeData = aiffChunk ("COMT", {}) }), true },
        { "instrument chunk of 4 GB after the sound data.aiff", aiffBytes ({ .chunksAfterData = instrumentOf4Gb }), true },
        { "comments and markers.aiff", commentsAndMarkers, false },
        { "one marker after the sound data.aiff", aiffBytes ({ .chunksAfterData = oneMarker (1) }), false },
        // WAV: 1,500 channels of 32-bit float, channel counts, sizes and rates out of bounds.
        { "1500 channels.wav", wavBytes ({ 3, 1500, 32, 44100, 16, -1, 6000 * 4 }), true },
        { "0 channels.wav", wavBytes ({ 1, 0, 16 }), true },
        { "200 channels extensible.wav", wavBytes ({ 0xfffe, 200, 16, 44100, 40, -1, 400 }), true },
        { "negative channels extensible.wav", wavBytes ({ 0xfffe, -2, 16, 44100, 40, -1, 400 }), true },
        { "9 channels.wav", wavBytes ({ 1, 9, 16, 44100, 16, -1, 18 * 100 }), true },
        { "8 channels.wav", wavBytes ({ 1, 8, 16, 44100, 16, -1, 16 * 4000 }), false },
        { "12 bit.wav", wavBytes ({ 1, 2, 12 }), true },
        { "0 bit.wav", wavBytes ({ 1, 2, 0 }), true },
        { "0 Hz.wav", wavBytes ({ 1, 2, 16, 0 }), true },
        { "7999 Hz.wav", wavBytes ({ 1, 2, 16, 7999 }), true },
        { "384001 Hz.wav", wavBytes ({ 1, 2, 16, 384001 }), true },
        { "1 GHz.wav", wavBytes ({ 1, 2, 16, 1000000000 }), true },
        { "2 GHz.wav", wavBytes ({ 1, 2, 16, 2000000000 }), true },
        { "short extensible.wav", wavBytes ({ 0xfffe, 2, 16, 44100, 18 }), true },
        { "no data.wav", wavBytes ({ 1, 2, 16, 44100, 16, -1, 0, false }), false },
        { "lying data.wav", wavBytes ({ 1, 2, 16, 44100, 16, 0xfffffff0, 4096 }), false },
        { "cut in fmt.wav", truncated (wavBytes ({}), 30), true },
        { "cue chunk of 2 GB.wav", wavWithChunk ("cue ", 0x746d6620, 0x56415700), true },
        { "list chunk of 4 GB.wav", wavWithChunk ("LIST", 0xfffffff0, 0x6c746461), true },
        { "cut in data.wav", truncated (wavBytes ({}), 1000), false },
        { "header only.wav", truncated (wavBytes ({}), 44), false },
        // MP3: 17 bytes, headers without frames, a huge tag, noise, cut files.
        { "17 bytes.mp3", truncated (sineMp3, 17), true },
        { "frame headers.mp3", frameHeaders, true },
        { "tag only.mp3", id3Only, true },
        { "empty.mp3", {}, true },
        { "noise.mp3", noise, true },
        { "cut in a frame.mp3", truncated (sineMp3, sineMp3.size() / 2 + 3), false },
        { "wav named mp3.mp3", wavBytes ({}), true },
        { "noise.wav", noise, true },
        { "noise.aiff", noise, true },
        { "noise.flac", noise, true },
        { "noise.ogg", noise, true },
    };

    for (const auto& c : cases)
    {
        const auto result = loadBoth (c.name, c.bytes);
        if (c.refused)
        {
            EXPECT_EQ (result.error, unreadable) << c.name;
            EXPECT_FALSE (result.analysis.valid) << c.name;
        }
        else
        {
            EXPECT_NE (result.error, unreadable) << c.name;
        }
    }

    // The file with real comments and markers holds them and loads whole.
    juce::AiffAudioFormat aiff;
    std::unique_ptr<juce::AudioFormatReader> reader (aiff.createReaderFor (new juce::MemoryInputStream (commentsAndMarkers.data(), commentsAndMarkers.size(), false), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->metadataValues["NumCueNotes"], "3");
    EXPECT_EQ (reader->metadataValues["NumCuePoints"], "3");
    EXPECT_EQ (reader->metadataValues["CueLabel1Text"], "drop");
    EXPECT_TRUE (loadBoth ("comments and markers.aiff", commentsAndMarkers).analysis.valid);
}

TEST (CorvaneReferenceLoader, Mp3MeasuresLikeTheWavItCameFrom)
{
    // 4 s of a stereo tone, 0.5 on the left and 0.25 on the right.
    constexpr int fs = 44100, length = 4 * fs;
    const auto signal = [] (int c, juce::int64 n)
    { return (c == 0 ? 0.5f : 0.25f) * (float) std::sin (twoPi * 1000.0 * (double) n / fs); };
    const auto wav = loadReferenceFile (writeWav ("tone.wav", fs, 2, length, signal, 24));
    const auto mp3Bytes = encodeMp3 (2, fs, length, signal);
    const auto mp3File = writeBytes ("Tone Master.mp3", mp3Bytes);
    const auto mp3 = loadReferenceFile (mp3File);

    ASSERT_TRUE (wav.analysis.valid);
    ASSERT_TRUE (mp3.analysis.valid) << mp3.error;
    EXPECT_TRUE (mp3.error.isEmpty());
    EXPECT_EQ (mp3.analysis.name, "Tone Master");
    EXPECT_NEAR (mp3.analysis.loudnessLufs, wav.analysis.loudnessLufs, 0.2f);
    EXPECT_NEAR (mp3.analysis.rmsDb, wav.analysis.rmsDb, 0.2f);
    EXPECT_NEAR (mp3.analysis.peakDb, wav.analysis.peakDb, 0.5f);
    EXPECT_NEAR (mp3.analysis.widthPercent, wav.analysis.widthPercent, 2.0f);
    EXPECT_NEAR (mp3.analysis.correlation, 1.0f, 0.01f);

    // The decoder gives the encoder's exact length, in the file's format.
    Mp3AudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::MemoryInputStream (mp3Bytes.data(), mp3Bytes.size(), false), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, length);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->sampleRate, (double) fs);

    // Reading from the middle after reading the start gives the same samples as a fresh read.
    juce::AudioBuffer<float> first (2, 1000), again (2, 1000);
    ASSERT_TRUE (reader->read (&first, 0, 1000, 70000, true, true));
    ASSERT_TRUE (reader->read (&again, 0, 1000, 0, true, true));
    ASSERT_TRUE (reader->read (&again, 0, 1000, 70000, true, true));
    for (int n = 0; n < 1000; ++n)
        ASSERT_EQ (first.getSample (0, n), again.getSample (0, n)) << n;

    // A mono MP3 has no width.
    const auto mono = loadReferenceFile (writeBytes ("mono.mp3", encodeMp3 (1, fs, length, signal)));
    ASSERT_TRUE (mono.analysis.valid);
    EXPECT_FLOAT_EQ (mono.analysis.widthPercent, 0.0f);
    EXPECT_FLOAT_EQ (mono.analysis.correlation, 1.0f);
}

TEST (CorvaneReferenceLoader, FlacClaimingHoursIsReadOnlyAsFarAsItsAudio)
{
    // 2 s of tone whose header then claims about 25 hours: the reader would
    // make up silence up to the 120 s analysed, and the short file's level,
    // measured over all its blocks, would fall by some 18 dB.
    constexpr double fs = 48000.0;
    juce::FlacAudioFormat flac;
    const auto file = writeAudioFile (flac, "honest.flac", fs, 2, (juce::int64) (fs * 2), sine (1000.0, fs, 0.5f));
    const auto honest = loadReferenceFile (file);
    ASSERT_TRUE (honest.analysis.valid);

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    auto* data = static_cast<juce::uint8*> (bytes.getData());
    ASSERT_EQ (std::memcmp (data, "fLaC", 4), 0);
    data[21] |= 0x0f; // the stream information's total sample count, from byte 21
    std::memset (data + 22, 0xff, 4);
    const auto liar = loadBoth ("liar.flac", Bytes (data, data + bytes.getSize()));
    ASSERT_TRUE (liar.analysis.valid);
    EXPECT_NEAR (liar.analysis.rmsDb, honest.analysis.rmsDb, 2.0f);
    EXPECT_NEAR (liar.analysis.peakDb, honest.analysis.peakDb, 0.01f);
}
