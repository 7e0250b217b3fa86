/*
 * Tests loadReferenceFile by writing fixture audio files with the support helpers, loading them,
 * and checking each TrackAnalysis field against values worked out from the signal. The local load
 * wrapper returns only the analysis and copies the error text out, so each test can check both.
 * The cases cover failure texts, the levels of a known sine, loudness against a reference meter at
 * several rates, channel counts and formats, gating by loud blocks, the read limit, non-finite
 * samples, and a WAV whose data length is patched to a huge value after it was written.
 */
#include "AnalysisTestSupport.h"

#include "ReferenceAnalysis.h"

using namespace corvane;
using namespace corvane::test;

namespace
{
// Hands back result.analysis. When an error pointer is given, it is overwritten on success as well
// as on failure, so a caller that presets it can see it cleared.
TrackAnalysis load (const juce::File& file, juce::String* error = nullptr)
{
    const auto result = loadReferenceFile (file);
    if (error != nullptr)
        *error = result.error;
    return result.analysis;
}

void expectFinite (const TrackAnalysis& a)
{
    // Checks the nine float fields a report would print. It is used after inputs that could
    // otherwise leak NaN or infinity into them.
    for (float v : { a.peakDb, a.rmsDb, a.loudnessLufs, a.dynamicsDb, a.lowDb, a.midDb, a.highDb, a.widthPercent, a.correlation })
        EXPECT_TRUE (std::isfinite (v));
}

// Patches a little-endian 32-bit field of a file in place.
void patchUint32 (const juce::File& file, juce::int64 offset, juce::uint32 value)
{
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    // Stops before writing if the four bytes would run past the end of the file. As a gtest ASSERT
    // in a void helper, a failure ends only this helper, not the calling test.
    ASSERT_LE (offset + 4, (juce::int64) bytes.getSize());
    auto* data = static_cast<juce::uint8*> (bytes.getData()) + offset;
    for (int i = 0; i < 4; ++i)
        data[i] = (juce::uint8) ((value >> (8 * i)) & 0xff);
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
}
} // namespace

// An empty File, a missing path and a directory all expect notFound. Text saved under .wav and
// .txt names expects unreadable. Two seconds of stereo zeros (44100 × 2 frames at 44.1 kHz)
// expects noAudio.
TEST (CorvaneReferenceAnalysis, FailedLoadsGiveTheirTexts)
{
    auto textFile = fixtureFile ("notes.wav");
    textFile.replaceWithText ("this is not audio\n");
    auto silence = writeWav ("silence.wav", 44100.0, 2, 44100 * 2, [] (int, juce::int64)
                             { return 0.0f; });
    auto notes = fixtureFile ("notes.txt");
    notes.replaceWithText ("not audio either\n");
    auto folder = fixtureFile ("a folder.wav");
    folder.createDirectory();

    struct Case
    {
        juce::File file;
        const char* error;
    };
    for (const auto& c : { Case { {}, referenceErrors::notFound }, Case { fixtureFile ("missing.wav"), referenceErrors::notFound }, Case { folder, referenceErrors::notFound }, Case { textFile, referenceErrors::unreadable }, Case { notes, referenceErrors::unreadable }, Case { silence, referenceErrors::noAudio } })
    {
        juce::String error;
        // Each case prints its path on failure, because the list mixes several kinds of bad input.
        EXPECT_FALSE (load (c.file, &error).valid) << c.file.getFullPathName();
        EXPECT_EQ (error, c.error) << c.file.getFullPathName();
    }
}

TEST (CorvaneReferenceAnalysis, StereoSineIsMeasured)
{
    // 0.5 amplitude on the left, 0.25 on the right, same phase.
    constexpr double fs = 48000.0;
    // Written at 24 bits; the tolerances below allow for that quantisation.
    auto file = writeWav (
        "Sine Master.wav",
        fs,
        2,
        (juce::int64) (fs * 6),
        [] (int c, juce::int64 n)
        { return (c == 0 ? 0.5f : 0.25f) * (float) std::sin (twoPi * 1000.0 * (double) n / fs); },
        24);
    // Preset to a non-empty text, so the isEmpty check shows that a successful load cleared it.
    juce::String error = "unset";
    const auto a = load (file, &error);
    ASSERT_TRUE (a.valid);
    EXPECT_TRUE (error.isEmpty());
    EXPECT_EQ (a.name, "Sine Master");
    EXPECT_NEAR (a.peakDb, db (0.5), 0.01f);
    // A sine's mean square is A²/2: 0.125 on the left and 0.03125 on the right. Their average,
    // 0.078125, gives an RMS of about 0.2795, or −11.07 dB. The peak is 0.5, or −6.02 dB.
    EXPECT_NEAR (a.rmsDb, db (std::sqrt ((0.125 + 0.03125) / 2.0)), 0.01f);
    EXPECT_NEAR (a.dynamicsDb, a.peakDb - a.rmsDb, 1.0e-5f);
    // The expected loudness is the sum of the two channels' mean squares in dB: 10·log10(0.15625)
    // ≈ −8.06.
    EXPECT_NEAR (a.loudnessLufs, 10.0f * std::log10 (0.125f + 0.03125f), 0.05f);
    // A 1 kHz tone should put its energy in the mid band, at least 10 dB above the low and high
    // bands.
    EXPECT_GT (a.midDb, a.lowDb + 10.0f);
    EXPECT_GT (a.midDb, a.highDb + 10.0f);
    // side/mid = (0.125 / 0.375) -> 33 %, fully correlated.
    EXPECT_NEAR (a.widthPercent, 100.0f / 3.0f, 0.1f);
    EXPECT_NEAR (a.correlation, 1.0f, 1.0e-4f);
}

TEST (CorvaneReferenceAnalysis, LoudnessAgreesWithAReferenceMeterAtEveryRate)
{
    // 20 s files in 32-bit float, so the file adds no noise of its own.
    for (double fs : loudnessTestRates)
        for (const auto& c : loudnessCases (fs))
        {
            // Each file holds 20 s of frames at the current rate, e.g. 960,000 frames at 48 kHz.
            const auto total = (juce::int64) (20.0 * fs);
            juce::WavAudioFormat wav;
            const auto file = writeAudioFile (wav, "Loudness.wav", fs, 2, total, c.f, 32);
            const auto a = load (file);
            ASSERT_TRUE (a.valid) << c.name << " at " << fs;
            EXPECT_NEAR (a.loudnessLufs, referenceMeterLoudness (c.f, fs, total), 0.05) << c.name << " at " << fs;
            // Deleted after each case, so every rate and signal rewrites the same name from
            // scratch.
            file.deleteFile();
        }
}

TEST (CorvaneReferenceAnalysis, ChannelCountsAndFormats)
{
    constexpr double fs = 48000.0;
    const auto signal = sine (440.0, fs, 0.5f);
    const auto stereo = load (writeWav ("stereo.wav", fs, 2, 4 * 48000, signal));

    // Mono: no width, full correlation, one channel weighted once (3 dB under the stereo copy).
    const auto mono = load (writeWav ("mono.wav", fs, 1, 4 * 48000, signal));
    ASSERT_TRUE (mono.valid);
    EXPECT_FLOAT_EQ (mono.widthPercent, 0.0f);
    EXPECT_FLOAT_EQ (mono.correlation, 1.0f);
    // Stereo sums two identical channel powers, and 10·log10(2) ≈ 3.01 dB. RMS averages over
    // channels, so it stays the same.
    EXPECT_NEAR (mono.loudnessLufs, stereo.loudnessLufs - 3.01f, 0.02f);
    EXPECT_NEAR (mono.rmsDb, stereo.rmsDb, 0.01f);

    // Four channels: only the first two count, so silent extra channels change nothing.
    const auto quad = load (writeWav ("quad.wav", fs, 4, 4 * 48000, [&signal] (int c, juce::int64 n)
                                      { return c < 2 ? signal (c, n) : 0.0f; }));
    // If the silent third and fourth channels were counted, the averaged RMS would fall by about 3
    // dB and this would fail.
    ASSERT_TRUE (quad.valid);
    EXPECT_NEAR (quad.loudnessLufs, stereo.loudnessLufs, 0.01f);
    EXPECT_NEAR (quad.rmsDb, stereo.rmsDb, 0.01f);

    // AIFF and FLAC through the framework's readers give the same figures.
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    for (auto* format : std::initializer_list<juce::AudioFormat*> { &aiff, &flac })
    {
        // The name takes the format's first listed extension, so each file carries a suffix of its
        // own format.
        const auto name = "stereo" + format->getFileExtensions()[0];
        const auto other = load (writeAudioFile (*format, name, fs, 2, 4 * 48000, signal));
        ASSERT_TRUE (other.valid) << name;
        EXPECT_NEAR (other.loudnessLufs, stereo.loudnessLufs, 0.01f) << name;
        EXPECT_NEAR (other.peakDb, stereo.peakDb, 0.01f) << name;
    }
}

TEST (CorvaneReferenceAnalysis, LoudBlocksDecideAndShortFilesUseEverything)
{
    constexpr double fs = 44100.0;
    // Builds a signal at 0.01 amplitude up to quietSeconds and 0.5 after it, both at 300 Hz.
    const auto quietThenLoud = [] (double quietSeconds)
    {
        return [quietSeconds] (int, juce::int64 n)
        {
            const float level = (double) n < quietSeconds * fs ? 0.01f : 0.5f;
            return level * (float) std::sin (twoPi * 300.0 * (double) n / fs);
        };
    };

    const auto loudOnly = load (writeWav ("loud.wav", fs, 2, (juce::int64) (fs * 8), sine (300.0, fs, 0.5f)));

    // A long quiet intro is left out of the measurement.
    const auto intro = load (writeWav ("intro.wav", fs, 2, (juce::int64) (fs * 16), quietThenLoud (8.0)));
    // With 8 s at 0.01 (−40 dB) before 8 s at 0.5, the result must match the loud-only file, so
    // the quiet blocks did not count.
    ASSERT_TRUE (intro.valid);
    EXPECT_NEAR (intro.loudnessLufs, loudOnly.loudnessLufs, 0.05f);
    EXPECT_NEAR (intro.rmsDb, loudOnly.rmsDb, 0.05f);

    // Under 3 s of loud material (here 2 s in all) the whole file is measured.
    const auto shortFile = load (writeWav ("short.wav", fs, 2, (juce::int64) (fs * 2), quietThenLoud (1.0)));
    ASSERT_TRUE (shortFile.valid);
    // The whole-file mean square averages the two halves' powers: (0.25 + 0.0001)/2 gives about
    // −9.03 dB. Against the loud power alone (10·log10(0.25) ≈ −6.02), the short file should read
    // about 3.01 dB below loudOnly.
    const float meanOfBoth = 10.0f * std::log10 ((0.25f + 0.0001f) / 2.0f);
    EXPECT_NEAR (shortFile.loudnessLufs, loudOnly.loudnessLufs - 10.0f * std::log10 (0.25f) + meanOfBoth, 0.1f);
}

TEST (CorvaneReferenceAnalysis, OnlyTheFirst120SecondsAreRead)
{
    // 130 s at 8 kHz: a quiet tone, then a much louder last 10 s that must not count.
    constexpr double fs = 8000.0;
    // At 8 kHz the 130 s file holds 1,040,000 mono frames. The level is 0.1 for the first 120 s
    // and 0.9 after that.
    const auto file = writeWav ("long.wav", fs, 1, (juce::int64) (fs * 130), [] (int, juce::int64 n)
                                { return ((double) n < 120.0 * fs ? 0.1f : 0.9f) * (float) std::sin (twoPi * 200.0 * (double) n / fs); });
    const auto a = load (file);
    ASSERT_TRUE (a.valid);
    // A peak of 0.1 is −20 dB. Had the last 10 s been read, the peak would be near −0.9 dB.
    EXPECT_NEAR (a.peakDb, -20.0f, 0.05f);
}

TEST (CorvaneReferenceAnalysis, NonFiniteSamplesAreSkipped)
{
    constexpr double fs = 48000.0;
    const auto signal = sine (1000.0, fs, 0.3f);
    // Both files are written as 32-bit float, which can hold NaN and infinity.
    const auto clean = load (writeWav ("clean float.wav", fs, 2, 48000 * 4, signal, 32));
    const auto dirty = load (writeWav (
        "holes.wav",
        fs,
        2,
        48000 * 4,
        [&signal] (int c, juce::int64 n)
        {
                                           // Every 1000th frame (index 7 mod 1000) carries NaN on
                                           // the left and +infinity on the right. The levels must
                                           // still match the clean file.
                                           if (n % 1000 == 7)
                                               return c == 0 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
                                           return signal (c, n); },
        32));
    ASSERT_TRUE (dirty.valid);
    expectFinite (dirty);
    EXPECT_NEAR (dirty.loudnessLufs, clean.loudnessLufs, 0.05f);
    EXPECT_NEAR (dirty.peakDb, clean.peakDb, 0.01f);

    // A file of nothing but non-finite samples has no audio.
    juce::String error;
    // One second in which every sample is NaN must fail as noAudio rather than yield NaN levels.
    EXPECT_FALSE (load (writeWav (
                            "all nan.wav",
                            fs,
                            2,
                            48000,
                            [] (int, juce::int64)
                            { return std::numeric_limits<float>::quiet_NaN(); },
                            32),
                        &error)
                      .valid);
    EXPECT_EQ (error, referenceErrors::noAudio);
}

TEST (CorvaneReferenceAnalysis, AbsurdHeadersAreReadOnlyAsFarAsTheRealSamples)
{
    // One second of audio whose header then claims a data chunk of almost
    // 4 GB: the reader would make up silence for ages. (A sample rate out of
    // bounds is refused outright: see the reference loader's tests.)
    constexpr double fs = 48000.0;
    const auto signal = sine (1000.0, fs, 0.3f);
    const auto honest = load (writeWav ("honest.wav", fs, 2, 48000, signal));
    auto file = writeWav ("liar.wav", fs, 2, 48000, signal);

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    // Scans byte by byte from offset 12, past the "RIFF", length and "WAVE" words, for the
    // four-character id. It returns −1 when the id is absent.
    const auto findChunk = [&bytes] (const char* id)
    {
        const auto* data = static_cast<const char*> (bytes.getData());
        for (size_t i = 12; i + 8 <= bytes.getSize(); ++i)
            if (std::memcmp (data + i, id, 4) == 0)
                return (juce::int64) i;
        return (juce::int64) -1;
    };
    const auto format = findChunk ("fmt "), data = findChunk ("data");
    // The ASSERTs need both chunks, with data after fmt, before the length field at data + 4 is
    // patched.
    ASSERT_GT (format, 0);
    ASSERT_GT (data, format);
    // Writes the bytes f0 ff ff ff, little-endian, over the data chunk's length in the file on
    // disk. The copy held in bytes is used only for the search.
    patchUint32 (file, data + 4, 0xfffffff0u);

    const auto liar = load (file);
    ASSERT_TRUE (liar.valid);
    // The loudness follows the weighting of the claimed rate; the levels
    // show that no made-up silence was read.
    EXPECT_NEAR (liar.rmsDb, honest.rmsDb, 0.01f);
    // Matching RMS and peak show that only the real second of samples was measured. Padding
    // silence would have pulled the RMS down.
    EXPECT_NEAR (liar.peakDb, honest.peakDb, 0.01f);
    expectFinite (liar);
}
