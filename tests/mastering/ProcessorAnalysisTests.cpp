/*
 * Feeds generated audio through a prepared processor and checks what its analysis side reports:
 * the live loudness, correlation, width and spectrum, the current-master analysis, reference
 * loading with its error and panel texts, and what auto-master writes and reports. play pushes a
 * signal through processBlock block by block, and referenceFixture writes a stereo WAV to load as
 * a reference. Order matters in several tests: audio must be played before the analysis is read or
 * runAutoMaster is called, and a reference load resets the report texts.
 */
#include "AnalysisTestSupport.h"
#include "CorvaneTestSupport.h"
#include "ReferenceReport.h"

#include <thread>

using namespace corvane;
using namespace corvane::test;

namespace
{
// Cuts the given seconds into blocks of blockSize and shortens the last one; start is passed to
// render so the signal runs on across blocks. For example, 1024 / 48000 s at 48 kHz gives a total
// of 1024 samples, which is two blocks of 512. The length comes from the processor's current
// sample rate, so the processor must already be prepared.
void play (CorvaneAudioProcessor& processor, double seconds, const SampleFunction& f, int blockSize = 512)
{
    const auto total = (juce::int64) (seconds * processor.getCurrentSampleRate());
    juce::MidiBuffer midi;
    for (juce::int64 start = 0; start < total; start += blockSize)
    {
        auto block = render (2, (int) std::min ((juce::int64) blockSize, total - start), f, start);
        processor.processBlock (block, midi);
    }
}

// Five seconds of stereo at 48 kHz, with a 500 Hz sine on the left and 700 Hz on the right at the
// given amplitude.
juce::File referenceFixture (const juce::String& name, float amplitude = 0.4f)
{
    return writeWav (name + ".wav", 48000.0, 2, 48000 * 5, [amplitude] (int c, juce::int64 n)
                     { return amplitude * (float) std::sin (twoPi * (c == 0 ? 500.0 : 700.0) * (double) n / 48000.0); });
}

bool startsWith (const juce::String& text, const char* prefix)
{
    return text.startsWith (prefix);
}
} // namespace

TEST (CorvaneProcessorAnalysis, OutputIsAnalysedAfterTheMeters)
{
    auto processor = makePrepared (48000.0, 512);
    // Before any audio, loudness reads the -100 floor.
    EXPECT_FLOAT_EQ (processor->getLoudnessLufs(), -100.0f);
    EXPECT_EQ (processor->getNumSpectrumBins(), 192);

    // Neutral settings skip the chain; the untouched block is still analysed.
    play (*processor, 20.0, sine (1000.0, 48000.0, 0.1f));
    // Both channels carry the same sine, so correlation reads 1 and width reads 0.
    EXPECT_NEAR (processor->getLoudnessLufs(), -20.0f, 0.05f);
    EXPECT_NEAR (processor->getCorrelation(), 1.0f, 0.01f);
    EXPECT_NEAR (processor->getStereoWidthPercent(), 0.0f, 0.5f);

    for (int frame = 0; frame < 6; ++frame)
        processor->computeSpectrum();
    // Finds the bin with the highest level; the strict comparison keeps the lower bin on a tie.
    int loudest = 0;
    for (int j = 1; j < 192; ++j)
        if (processor->getSpectrumBinDb (j) > processor->getSpectrumBinDb (loudest))
            loudest = j;
    EXPECT_NEAR (loudest, 108, 1); // 1 kHz on the 20 Hz .. 20 kHz grid

    const auto master = processor->getCurrentMasterAnalysis();
    EXPECT_TRUE (master.valid);
    EXPECT_EQ (master.name, "Current Master");
    // A 0.1 peak is 20·log10(0.1) = -20 dB.
    EXPECT_NEAR (master.peakDb, -20.0f, 0.1f);
    EXPECT_NEAR (master.loudnessLufs, -20.0f, 0.05f);
    // The 1 kHz tone puts more level in the mid band than in the low band.
    EXPECT_GT (master.midDb, master.lowDb);

    // A master whose output peak sits under -80 dB has no loudness in its
    // analysis, even while the live meter still reads the faint signal.
    // Two silent blocks: the first still carries the limiter's latency of sine.
    play (*processor, 1024.0 / 48000.0, [] (int, juce::int64)
          { return 0.0f; });
    // 20·log10(7.9e-5) ≈ -82.05 dB, which is under the -80 dB peak limit but still read by the
    // live meter.
    play (*processor, 20.0, sine (1000.0, 48000.0, 7.9e-5f));
    EXPECT_NEAR (processor->getLoudnessLufs(), -82.0f, 0.1f);
    EXPECT_LT (processor->getCurrentMasterAnalysis().peakDb, -80.0f);
    EXPECT_FLOAT_EQ (processor->getCurrentMasterAnalysis().loudnessLufs, -100.0f);

    // prepareToPlay leaves no loudness reading behind, and nothing for the analyser.
    processor->prepareToPlay (48000.0, 512);
    EXPECT_FLOAT_EQ (processor->getLoudnessLufs(), -100.0f);
    EXPECT_FLOAT_EQ (processor->getSpectrumBinDb (loudest), -100.0f);
}

TEST (CorvaneProcessorAnalysis, ReferenceLoadsKeepThePreviousReferenceOnFailure)
{
    CorvaneAudioProcessor processor;
    EXPECT_FALSE (processor.hasReferenceAnalysis());
    // A file that does not exist fails the load and puts the not-found hint on the panel.
    EXPECT_FALSE (processor.loadReferenceTrack (fixtureFile ("nothing here.wav")));
    EXPECT_TRUE (startsWith (processor.buildReferencePanelText(), "Reference file not found.\nDrop a mastered WAV/AIFF/FLAC here"));

    ASSERT_TRUE (processor.loadReferenceTrack (referenceFixture ("First Ref")));
    EXPECT_TRUE (processor.hasReferenceAnalysis());
    EXPECT_EQ (processor.getReferenceAnalysis().name, "First Ref");
    EXPECT_TRUE (processor.getReferenceError().isEmpty());

    // One second of zeros is a readable file that must be rejected as silent.
    const auto silence = writeWav ("quiet.wav", 48000.0, 2, 48000, [] (int, juce::int64)
                                   { return 0.0f; });
    EXPECT_FALSE (processor.loadReferenceTrack (silence));
    EXPECT_EQ (processor.getReferenceError(), "The reference file loaded but no audio was detected.");
    // The failed load leaves the earlier analysis in place, and the panel still names it.
    EXPECT_EQ (processor.getReferenceAnalysis().name, "First Ref");
    EXPECT_TRUE (startsWith (processor.buildReferencePanelText(), "REFERENCE LOADED  |  First Ref\n"));
}

TEST (CorvaneProcessorAnalysis, AutoMasterMatchesAPlayingMasterAndTheNextLoadInvalidatesIt)
{
    auto processor = makePrepared (48000.0, 512);
    ASSERT_TRUE (processor->loadReferenceTrack (referenceFixture ("Loud Ref", 0.7f)));
    // Dynamic EQ, solo band and target are set to non-default values so the checks below can show
    // that auto-master leaves them alone.
    setParameter (*processor, "eqB3Dyn", 3.0f);
    setParameter (*processor, "eqSoloBand", 4.0f);
    setParameter (*processor, "target", 3.0f);

    // Four seconds of playing master give auto-master a current analysis to match against the
    // reference.
    play (*processor, 4.0, sine (1000.0, 48000.0, 0.1f));
    processor->runAutoMaster();

    EXPECT_TRUE (startsWith (processor->buildReferencePanelText(), "AUTO-MASTER ANALYSED  |  Loud Ref\nBefore: Loudness "));
    const auto report = processor->buildReferenceReport();
    EXPECT_TRUE (startsWith (report, "CORVANE REFERENCE REPORT\n\nThis report is a snapshot"));
    // The report quotes the limiter gain that auto-master wrote, rounded to one decimal.
    EXPECT_TRUE (report.contains ("Loudness: raised the limiter by +" + formatNumber (parameterValue (*processor, "limiterGain"), 1) + " dB"));

    // What it must never touch.
    EXPECT_FLOAT_EQ (parameterValue (*processor, "eqB3Dyn"), 3.0f);
    EXPECT_FLOAT_EQ (parameterValue (*processor, "eqSoloBand"), 4.0f);
    EXPECT_FLOAT_EQ (parameterValue (*processor, "target"), 3.0f);
    EXPECT_FLOAT_EQ (parameterValue (*processor, "bypass"), 0.0f);

    // A new reference returns both texts to the loaded state.
    ASSERT_TRUE (processor->loadReferenceTrack (referenceFixture ("Second Ref")));
    EXPECT_TRUE (startsWith (processor->buildReferencePanelText(), "REFERENCE LOADED  |  Second Ref\n"));
    // After the new load, the report says no analysis is locked, even though one was before.
    EXPECT_TRUE (startsWith (processor->buildReferenceReport(), "CORVANE REFERENCE REPORT\n\nReference loaded, but AUTO-MASTER has not locked an analysis yet.\n"));
}

TEST (CorvaneProcessorAnalysis, AutoMasterJustAfterPlaybackStopsTakesTheSilentMasterPath)
{
    auto processor = makePrepared (48000.0, 512);
    ASSERT_TRUE (processor->loadReferenceTrack (referenceFixture ("Ref")));
    play (*processor, 4.0, sine (1000.0, 48000.0, 0.3f));
    // Two silent blocks: the first still carries the limiter's latency of sine.
    play (*processor, 1024.0 / 48000.0, [] (int, juce::int64)
          { return 0.0f; });

    // The meters are still well above -75 dB, but there is no loudness reading.
    ASSERT_GT (processor->getOutputRmsDb(), -40.0f);
    EXPECT_FLOAT_EQ (processor->getCurrentMasterAnalysis().loudnessLufs, -100.0f);

    processor->runAutoMaster();
    EXPECT_TRUE (startsWith (processor->buildReferencePanelText(), "REFERENCE LOADED  |  Ref\n"));
    EXPECT_FLOAT_EQ (parameterValue (*processor, "limiterGain"), 2.0f);
    EXPECT_FLOAT_EQ (parameterValue (*processor, "compThreshold"), 9.0f);
}

TEST (CorvaneProcessorAnalysis, PresetPassWritesThroughTheParameters)
{
    CorvaneAudioProcessor processor;
    // Counts every parameter-change notification and every gesture begin the processor sends to
    // its listeners.
    struct Counter : juce::AudioProcessorListener
    {
        int changes = 0, gestures = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
    } counter;
    processor.addListener (&counter);

    setParameter (processor, "target", 3.0f);
    // Resetting the count here means only auto-master's own writes are counted.
    counter.changes = 0;
    processor.runAutoMaster();
    processor.removeListener (&counter);

    // Auto-master sends more than 150 parameter notifications without starting a single gesture.
    EXPECT_GT (counter.changes, 150);
    EXPECT_EQ (counter.gestures, 0);
    EXPECT_NEAR (parameterValue (processor, "ceiling"), -0.6f, 1.0e-5f);
    EXPECT_FLOAT_EQ (parameterValue (processor, "limiterGain"), 4.0f);
    EXPECT_FLOAT_EQ (parameterValue (processor, "compThreshold"), 11.0f);
    EXPECT_NEAR (parameterValue (processor, "satB3Level"), -0.2f, 1.0e-5f);

    // No reference: the texts stay in the drop-hint state.
    EXPECT_EQ (processor.buildReferenceReport(), "Drop a mastered reference track here.\nCORVANE compares loudness, tone, dynamics, width and mono safety.");
}

TEST (CorvaneProcessorAnalysis, AnalyserIsReadWhileTheAudioThreadWrites)
{
    auto processor = makePrepared (48000.0, 256);
    std::atomic<bool> done { false };
    // The audio thread plays two seconds in 256-sample blocks while this thread keeps reading the
    // analysis.
    std::thread audio ([&]
                       {
                           play (*processor, 2.0, sine (440.0, 48000.0, 0.5f), 256);
                           done = true; });

    int frames = 0;
    // The loop runs at least once even if the audio thread has already finished.
    while (! done || frames == 0)
    {
        processor->computeSpectrum();
        const auto master = processor->getCurrentMasterAnalysis();
        ASSERT_TRUE (std::isfinite (master.loudnessLufs));
        for (int j = 0; j < processor->getNumSpectrumBins(); ++j)
            ASSERT_TRUE (std::isfinite (processor->getSpectrumBinDb (j)));
        ++frames;
    }
    audio.join();
    // The reads above may all have come before the ring filled; one more after
    // the audio thread is done sees the whole signal.
    processor->computeSpectrum();
    EXPECT_GT (processor->getSpectrumBinDb (85), -60.0f); // 440 Hz
}
