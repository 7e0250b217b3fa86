// The analysis side of CorvaneAudioProcessor: live analysis and analyser,
// reference track, AUTO-MASTER and the reference texts.

#include "CorvaneAudioProcessor.h"

#include "AutoMaster.h"
#include "DspMath.h"
#include "ReferenceAnalysis.h"
#include "ReferenceReport.h"

//==============================================================================
void CorvaneAudioProcessor::analyseLiveBlock (const juce::AudioBuffer<float>& block) noexcept
{
    const int numChannels = block.getNumChannels();
    const int numSamples = block.getNumSamples();
    // A block with no channels or no samples leaves both the live analysis and the analyser
    // untouched.
    if (numChannels <= 0 || numSamples <= 0)
        return;

    const auto* const* channels = block.getArrayOfReadPointers();
    // The same channel pointers feed the live meters and the analyser's queue; computeSpectrum
    // later turns what was pushed into bins.
    liveAnalysis.analyseBlock (channels, numChannels, numSamples);
    spectrumAnalyser.pushBlock (channels, numChannels, numSamples);
}

void CorvaneAudioProcessor::computeSpectrum() noexcept
{
    // The spectrum is computed from what the analyser holds at the sample rate last published,
    // separately from the audio thread's pushes.
    spectrumAnalyser.computeSpectrum (publishedSampleRate.load());
}

float CorvaneAudioProcessor::getSpectrumBinDb (int bin) const noexcept
{
    return spectrumAnalyser.getBinDb (bin);
}

//==============================================================================
bool CorvaneAudioProcessor::loadReferenceTrack (const juce::File& file)
{
    // The file is loaded and analysed before any lock is taken, so referenceLock is held only
    // while the result is copied in.
    const auto result = corvane::loadReferenceFile (file);
    if (! result.analysis.valid)
    {
        // On failure only the error is replaced; the previous reference analysis stays in place.
        const juce::ScopedLock lock (referenceLock);
        referenceError = result.error;
        return false;
    }

    {
        const juce::ScopedLock lock (referenceLock);
        referenceAnalysis = result.analysis;
        // A successful load clears any earlier error text.
        referenceError.clear();
    }
    {
        // The last pass was made against another reference.
        const juce::ScopedLock lock (autoMasterLock);
        autoMasterApplied = false;
        autoMasterBefore.clear();
        autoMasterAfter.clear();
    }
    return true;
}

corvane::TrackAnalysis CorvaneAudioProcessor::getCurrentMasterAnalysis() const
{
    // The master's figures are loaded one atomic at a time without a lock, so they may come from
    // neighbouring blocks.
    corvane::TrackAnalysis master;
    master.valid = true;
    master.name = "Current Master";
    master.peakDb = corvane::gainToDb (outputPeak.load());
    master.rmsDb = corvane::gainToDb (outputRms.load());
    // Loudness counts only when the output is above both gates: peak -120 dB with rms -130 dB
    // yields -100 LUFS, while peak -1 dB with rms -12 dB passes the live value through.
    master.loudnessLufs = master.peakDb > -80.0f && master.rmsDb > -85.0f ? liveAnalysis.loudnessLufs.load() : -100.0f;
    // Dynamics is the crest in dB: peak -1 dB and rms -13 dB give 12 dB.
    master.dynamicsDb = master.peakDb - master.rmsDb;
    master.lowDb = corvane::gainToDb (liveAnalysis.lowLevel.load());
    master.midDb = corvane::gainToDb (liveAnalysis.midLevel.load());
    master.highDb = corvane::gainToDb (liveAnalysis.highLevel.load());
    master.widthPercent = liveAnalysis.widthPercent.load();
    master.correlation = liveAnalysis.correlation.load();
    return master;
}

corvane::TrackAnalysis CorvaneAudioProcessor::getReferenceAnalysis() const
{
    // The analysis is copied out while the lock is held, so the caller never sees a half-written
    // load.
    const juce::ScopedLock lock (referenceLock);
    return referenceAnalysis;
}

bool CorvaneAudioProcessor::hasReferenceAnalysis() const
{
    const juce::ScopedLock lock (referenceLock);
    return referenceAnalysis.valid;
}

juce::String CorvaneAudioProcessor::getReferenceError() const
{
    const juce::ScopedLock lock (referenceLock);
    return referenceError;
}

//==============================================================================
corvane::ParameterSnapshot CorvaneAudioProcessor::captureParameterSnapshot() const
{
    return corvane::captureParameterSnapshot (handles);
}

void CorvaneAudioProcessor::runAutoMaster()
{
    // Both analyses are taken before the first write, so the writes cannot feed back into them.
    const auto master = getCurrentMasterAnalysis();
    const auto reference = getReferenceAnalysis();
    // The before snapshot is taken before any write, so it holds the settings the plan replaces.
    auto before = captureParameterSnapshot();

    // Each planned write goes through the parameter's setPlain, in plan order.
    const auto plan = corvane::planAutoMaster (handles, master, reference, getTargetIndex());
    for (const auto& write : plan.writes)
        write.parameter->setPlain (write.value);

    storeAutoMasterResult (plan.matched(), std::move (before), reference, master);
}

void CorvaneAudioProcessor::storeAutoMasterResult (bool matched, corvane::ParameterSnapshot before, const corvane::TrackAnalysis& reference, const corvane::TrackAnalysis& master)
{
    // The after snapshot is taken before locking, so autoMasterLock is held only for the stores.
    auto after = captureParameterSnapshot();

    const juce::ScopedLock lock (autoMasterLock);
    autoMasterBefore = std::move (before);
    autoMasterAfter = std::move (after);
    autoMasterReference = reference;
    autoMasterMaster = master;
    // The pass counts as applied only when the plan matched and the reference was valid.
    autoMasterApplied = matched && reference.valid;
}

//==============================================================================
juce::String CorvaneAudioProcessor::buildReferenceReport() const
{
    corvane::ReferenceReportInputs inputs;
    {
        const juce::ScopedLock lock (referenceLock);
        inputs.reference = referenceAnalysis;
        inputs.referenceError = referenceError;
    }
    {
        const juce::ScopedLock lock (autoMasterLock);
        inputs.autoMasterApplied = autoMasterApplied;
        inputs.autoMasterReference = autoMasterReference;
        // The master analysis and the before and after snapshots are copied only when the text
        // state is analysed; otherwise the inputs keep their defaults.
        if (corvane::referenceTextState (inputs.reference, autoMasterApplied, autoMasterReference) == corvane::ReferenceTextState::analysed)
        {
            inputs.autoMasterMaster = autoMasterMaster;
            inputs.before = autoMasterBefore;
            inputs.after = autoMasterAfter;
        }
    }
    // The report is built from the copies, outside both locks.
    return corvane::referenceReport (inputs, handles);
}

juce::String CorvaneAudioProcessor::buildReferencePanelText() const
{
    corvane::ReferenceReportInputs inputs;
    {
        const juce::ScopedLock lock (referenceLock);
        inputs.reference = referenceAnalysis;
        inputs.referenceError = referenceError;
    }

    const juce::ScopedLock lock (autoMasterLock);
    inputs.autoMasterApplied = autoMasterApplied;
    inputs.autoMasterReference = autoMasterReference;
    // The panel text takes the stored master analysis without the state check the full report
    // makes.
    inputs.autoMasterMaster = autoMasterMaster;
    return corvane::referencePanelText (inputs);
}
