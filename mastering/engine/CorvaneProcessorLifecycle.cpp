// The lifecycle of CorvaneAudioProcessor: construction, preparing and
// releasing, the reported latency, the state chunk, programs, bus layouts
// and the editor.

#include "CorvaneAudioProcessor.h"

#include "CorvaneEditor.h"
#include "CorvaneState.h"
#include "PluginFrame.h"

#include <cmath>

namespace params = corvane::params;

// Builds the processor with its parameter tree and keeps the latency it reports to the host in
// step with the lookahead parameter. prepareToPlay stores the sample rate twice: in a plain field
// for the DSP, and in an atomic that updateLatency reads. It then resets every stage and derives
// the DSP settings before the latency. A lookahead change reports the latency at once on the
// message thread; from any other thread it raises latencyNeedsReport, and the 30 Hz timer makes
// the report later. Saving and restoring state, checking bus layouts and creating the editor are
// passed on to helpers.
CorvaneAudioProcessor::CorvaneAudioProcessor()
    : AudioProcessor (veldra::stereoEffectBuses())
    , parameters (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    scope.clear();
    limiter.reset();
    imager.reset();
    // The listener is registered before updateLatency runs, so every lookahead change from here on
    // reaches parameterChanged.
    parameters.addParameterListener (handles.of<params::limiterLookahead>().id(), this);
    updateLatency();
    // The timer serves only latencyNeedsReport; at 30 Hz a deferred report is made within about 33
    // ms.
    startTimerHz (30);

    veldra::recordThisPluginInRegistry();
}

CorvaneAudioProcessor::~CorvaneAudioProcessor()
{
    // The listener is removed first, so parameterChanged is no longer called on a processor that
    // is being destroyed.
    parameters.removeParameterListener (handles.of<params::limiterLookahead>().id(), this);
    stopTimer();
}

juce::AudioProcessorValueTreeState::ParameterLayout CorvaneAudioProcessor::createParameterLayout()
{
    return corvane::params::createLayout();
}

const juce::String CorvaneAudioProcessor::getName() const
{
    return veldra::thisProduct.name;
}

//==============================================================================
void CorvaneAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    currentSampleRate = sampleRate;
    // updateLatency reads this atomic copy rather than currentSampleRate, because it may run on
    // the message thread.
    publishedSampleRate.store (sampleRate);
    currentBlockSize = maximumExpectedSamplesPerBlock;

    // At least one channel, so the stages are sized even for a layout with no outputs.
    resizeChannelBuffers (std::max (getTotalNumOutputChannels(), 1));
    imager.reset();
    limiter.reset();
    limiterGainReductionDb.store (0.0f);
    liveAnalysis.prepare (sampleRate);
    spectrumAnalyser.reset();
    scope.clear();

    // The input gain ramps over 30 ms: at 48000 Hz that is floor(0.03 × 48000) = 1440 samples.
    inputGainSmoother.reset ((int) std::floor (0.03 * sampleRate));
    // The gain starts at unity; updateDsp then sets the target from the input parameter, so the
    // first blocks ramp from 1 to that target.
    inputGainSmoother.setCurrentAndTargetValue (1.0f);

    // This runs after the resets and after the new rate is stored, so the coefficients and the EQ
    // designs are derived for this sample rate.
    updateDspFromParameters();
    updateLatency();
}

void CorvaneAudioProcessor::updateLatency()
{
    const int lookahead = corvane::LookaheadLimiter::lookaheadSamplesFor (handles.of<params::limiterLookahead>().get(), publishedSampleRate.load());
    const int latency = corvane::LookaheadLimiter::latencyFor (lookahead);
    latencyInUse.store (latency);
    // The host is told only when the value differs from the latency it was last given.
    if (latency != getLatencySamples())
        setLatencySamples (latency);
}

void CorvaneAudioProcessor::parameterChanged (const juce::String&, float)
{
    // A host may move the lookahead from its audio thread, where the report
    // must not be made, nor a message posted (that locks and allocates): the
    // message thread's timer makes it there.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    // With no message manager, or when already on the message thread, the report is made here and
    // now.
    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
        updateLatency();
    else
        latencyNeedsReport.store (true);
}

void CorvaneAudioProcessor::timerCallback()
{
    // exchange clears the flag as it reads it, so several changes raised between ticks give one
    // report.
    if (latencyNeedsReport.exchange (false))
        updateLatency();
}

void CorvaneAudioProcessor::releaseResources() {}

void CorvaneAudioProcessor::resizeChannelBuffers (int numChannels)
{
    // A negative count is treated as no channels.
    numChannels = std::max (numChannels, 0);
    equaliser.prepare (numChannels);
    saturation.prepare (numChannels);
    compressor.prepare (numChannels);
}

//==============================================================================
double CorvaneAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}
bool CorvaneAudioProcessor::acceptsMidi() const
{
    return false;
}
bool CorvaneAudioProcessor::producesMidi() const
{
    return false;
}
bool CorvaneAudioProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorEditor* CorvaneAudioProcessor::createEditor()
{
    return new CorvaneAudioProcessorEditor (*this);
}
bool CorvaneAudioProcessor::hasEditor() const
{
    return true;
}

int CorvaneAudioProcessor::getNumPrograms()
{
    return 1;
}
int CorvaneAudioProcessor::getCurrentProgram()
{
    return 0;
}
void CorvaneAudioProcessor::setCurrentProgram (int) {}
const juce::String CorvaneAudioProcessor::getProgramName (int)
{
    return {};
}
void CorvaneAudioProcessor::changeProgramName (int, const juce::String&) {}

void CorvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    corvane::writeCorvaneState (parameters, destData);
}

void CorvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The handles are passed as well, so the forced defaults can be applied after the chunk is
    // read.
    corvane::readCorvaneState (parameters, handles, data, sizeInBytes);
}

bool CorvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // The check on which mono and stereo input/output pairings are accepted belongs to the shared
    // helper.
    return veldra::isMatchedMonoOrStereoLayout (layouts);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CorvaneAudioProcessor();
}
