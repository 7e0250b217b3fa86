/*
 * Runs SORREL's audio path and serves the editor's reads of its state. The constructor builds the
 * parameter tree and then the handles over it. prepareToPlay stores the sample rate and prepares
 * the effects, the stage chain and MAGIC. Each block then clears output channels that have no
 * input and reads the host tempo. Unless bypassed, it feeds MAGIC, reads the settings and runs
 * each channel through the stages and into the send. Width, delay, reverb and output gain follow,
 * and every state is made finite at the end. The sample rate and tempo are atomics because the
 * editor reads them from the message thread.
 */
#include "SorrelProcessor.h"

#include "DspPrimitives.h"
#include "PluginFrame.h"
#include "SorrelEditor.h"
#include "StateChunk.h"

#include <cmath>

namespace
{
namespace param = sorrel::param;

// The delay takes a mode's index as the mode.
static_assert (param::delayMode.count() == BandSendEffects::motion + 1);
}

// handles is built from parameters, so parameters must stay declared before handles in the class;
// otherwise the handles would look up a tree not yet constructed.
SorrelAudioProcessor::SorrelAudioProcessor()
    : AudioProcessor (veldra::stereoEffectBuses())
    , parameters (*this, nullptr, "PARAMETERS", createParameterLayout())
    , handles (parameters)
{
}

SorrelAudioProcessor::~SorrelAudioProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout SorrelAudioProcessor::createParameterLayout()
{
    return sorrel::param::createLayout();
}

const juce::String SorrelAudioProcessor::getName() const
{
    return veldra::thisProduct.name;
}

void SorrelAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // A host that reports a rate of zero or less gets 44100, so the filter weights and delay
    // lengths are never computed from a zero rate.
    const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    currentSampleRate.store (rate);

    // The effects get at least two channels even on a mono layout.
    const int channels = juce::jmax (getTotalNumOutputChannels(), 2);
    effects.prepare (rate, channels, samplesPerBlock);
    stages.prepare (rate);
    magic.prepare (rate);
}

void SorrelAudioProcessor::releaseResources()
{
    effects.release();
}

// A value that is not finite, however it got in, reads as the default.
SorrelAudioProcessor::BlockSettings SorrelAudioProcessor::readBlockSettings() const noexcept
{
    BlockSettings s;
    // Each value goes through finiteOrDefault, and the amounts are divided by 100 to give 0 to 1.
    s.bypass = handles.of<param::bypass>().finiteOrDefault();
    s.polish = handles.of<param::polish>().finiteOrDefault() / 100.0f;
    s.air = handles.of<param::air>().finiteOrDefault() / 100.0f;
    s.warmth = handles.of<param::sat>().finiteOrDefault() / 100.0f;
    s.width = handles.of<param::width>().finiteOrDefault() / 100.0f;
    s.delay.amount = handles.of<param::delay>().finiteOrDefault() / 100.0f;
    s.delay.timeIndex = handles.of<param::delayTime>().finiteOrDefault();
    s.delay.mode = handles.of<param::delayMode>().finiteOrDefault();
    s.delay.feedback = handles.of<param::feedback>().finiteOrDefault() / 100.0f;
    s.reverb.amount = handles.of<param::reverb>().finiteOrDefault() / 100.0f;
    s.reverb.size = handles.of<param::reverbSize>().finiteOrDefault() / 100.0f;
    s.bandOn = handles.of<param::bandEnabled>().finiteOrDefault();
    s.bandLow = handles.of<param::bandLow>().finiteOrDefault();
    // The high edge is pushed up to keep minimumBandWidth. For example, low 12000 Hz and high 5000
    // Hz give a high edge of 12200 Hz.
    s.bandHigh = juce::jmax (s.bandLow + param::minimumBandWidth, handles.of<param::bandHigh>().finiteOrDefault());
    s.outputGain = veldra::dsp::dbToGain (handles.of<param::output>().finiteOrDefault());
    return s;
}

int SorrelAudioProcessor::delayTimeSamples (int index) const noexcept
{
    // Uses the stored rate and the last finite tempo, so it works from any thread, at the 128 BPM
    // start value until a host reports a tempo.
    return BandSendEffects::delayTimeSamples (index, currentSampleRate.load(), hostBpm.load());
}

void SorrelAudioProcessor::readHostTempo()
{
    // Each level may be missing; a tempo that is absent or not finite leaves the previous one in
    // place.
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            if (const auto bpm = position->getBpm())
                if (std::isfinite (*bpm))
                    hostBpm.store (*bpm);
}

void SorrelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const int numInputs = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels());
    const int numOutputs = getTotalNumOutputChannels();

    // Output channels past the inputs hold no input audio and are cleared. For example, with one
    // input and two outputs, channel 1 is zeroed.
    for (int c = numInputs; c < juce::jmin (numOutputs, buffer.getNumChannels()); ++c)
        buffer.clear (c, 0, numSamples);

    readHostTempo();

    // When bypassed, the effects are cleared and the block returns before MAGIC or any stage, so
    // the audio passes unchanged.
    if (handles.of<param::bypass>().finiteOrDefault())
    {
        effects.clearForBypass();
        return;
    }

    // MAGIC runs before readBlockSettings, so the settings are read after any values a finished
    // pass wrote.
    accumulateMagicAnalysis (buffer, numSamples, numInputs);

    effects.prepareSendBuffer (juce::jmax (numOutputs, 2), numSamples);

    const auto settings = readBlockSettings();
    // Only the first two channels go through the chain, the send, the delay and the reverb.
    const int chainChannels = juce::jmin (numInputs, 2);

    for (int c = 0; c < chainChannels; ++c)
    {
        float* samples = buffer.getWritePointer (c);
        // Non-finite input is zeroed first, so a NaN or infinity never enters a filter state.
        for (int i = 0; i < numSamples; ++i)
            samples[i] = veldra::dsp::finiteOrZero (samples[i]);

        stages.processChannel (samples, numSamples, c, settings.polish, settings.air, settings.warmth);

        float* send = effects.getSendChannel (c);
        // With the band on, the send gets only the band between the edges; with it off, the send
        // gets the whole processed channel.
        if (settings.bandOn)
            effects.processBandSend (samples, send, numSamples, c, settings.bandLow, settings.bandHigh);
        else
            std::copy (samples, samples + numSamples, send);
    }

    // Width needs a stereo pair, so mono input skips it.
    if (numInputs >= 2)
        stages.processWidth (buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples, settings.width);

    effects.processDelay (buffer, numSamples, chainChannels, settings.delay, hostBpm.load());
    effects.processReverb (buffer, numSamples, chainChannels, settings.reverb);

    buffer.applyGain (settings.outputGain);

    // State is made finite after the block, so one bad block does not carry into the next.
    stages.sanitiseState();
    effects.sanitiseState();
}

void SorrelAudioProcessor::startMagicAnalysis()
{
    magic.start (currentSampleRate.load());
}

juce::String SorrelAudioProcessor::getMagicStatusText() const
{
    return magic.getStatusText();
}

void SorrelAudioProcessor::accumulateMagicAnalysis (const juce::AudioBuffer<float>& buffer, int numSamples, int numInputChannels)
{
    if (magic.accumulate (buffer, numSamples, numInputChannels))
        applyMagicSettings();
}

void SorrelAudioProcessor::applyMagicSettings()
{
    // Writes MAGIC's decided values through the handles for the parameters it lists, then ends the
    // pass.
    veldra::param::writeValues<MagicAnalysis::writes> (handles, magic.decide(), veldra::param::Writing::plain);
    magic.finishPass();
}

double SorrelAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}
bool SorrelAudioProcessor::acceptsMidi() const
{
    return false;
}
bool SorrelAudioProcessor::producesMidi() const
{
    return false;
}
bool SorrelAudioProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorEditor* SorrelAudioProcessor::createEditor()
{
    return new SorrelAudioProcessorEditor (*this);
}
bool SorrelAudioProcessor::hasEditor() const
{
    return true;
}

int SorrelAudioProcessor::getNumPrograms()
{
    return 1;
}
int SorrelAudioProcessor::getCurrentProgram()
{
    return 0;
}
void SorrelAudioProcessor::setCurrentProgram (int) {}
const juce::String SorrelAudioProcessor::getProgramName (int)
{
    return {};
}
void SorrelAudioProcessor::changeProgramName (int, const juce::String&) {}

// The whole parameter tree is saved and restored through the shared state-chunk format.
void SorrelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    veldra::writeStateChunk (parameters, destData);
}

void SorrelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    veldra::readStateChunk (parameters, data, sizeInBytes);
}

bool SorrelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return veldra::isMatchedMonoOrStereoLayout (layouts);
}

// The plugin entry point; the caller owns the returned processor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new SorrelAudioProcessor();
}
