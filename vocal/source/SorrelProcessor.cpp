#include "SorrelProcessor.h"

#include "DspPrimitives.h"
#include "PluginFrame.h"
#include "SorrelEditor.h"
#include "StateChunk.h"

#include <cmath>

namespace
{
// Parameter ids in the order the host lists them; the slot table follows it.
enum Slot
{
    bypassSlot,
    polishSlot,
    airSlot,
    satSlot,
    widthSlot,
    delaySlot,
    delayTimeSlot,
    delayModeSlot,
    feedbackSlot,
    reverbSlot,
    reverbSizeSlot,
    bandEnabledSlot,
    bandLowSlot,
    bandHighSlot,
    outputSlot
};

constexpr std::array<const char*, SorrelAudioProcessor::numParameters> parameterIds {
    "bypass",
    "polish",
    "air",
    "sat",
    "width",
    "delay",
    "delayTime",
    "delayMode",
    "feedback",
    "reverb",
    "reverbSize",
    "bandEnabled",
    "bandLow",
    "bandHigh",
    "output"
};

std::unique_ptr<juce::RangedAudioParameter> makeFloat (const char* id, const char* name, float minimum, float maximum, float defaultValue)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name, juce::NormalisableRange<float> (minimum, maximum, 0.01f), defaultValue);
}

std::unique_ptr<juce::RangedAudioParameter> makeBool (const char* id, const char* name)
{
    return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, name, false);
}

std::unique_ptr<juce::RangedAudioParameter> makeChoice (const char* id, const char* name, const juce::StringArray& choices, int defaultIndex)
{
    return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 1 }, name, choices, defaultIndex);
}
} // namespace

SorrelAudioProcessor::SorrelAudioProcessor()
    : AudioProcessor (veldra::stereoEffectBuses())
    , parameters (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    for (size_t i = 0; i < slots.size(); ++i)
    {
        slots[i].id = parameterIds[i];
        slots[i].parameter = parameters.getParameter (parameterIds[i]);
        slots[i].value = parameters.getRawParameterValue (parameterIds[i]);
        jassert (slots[i].parameter != nullptr && slots[i].value != nullptr);
    }
}

SorrelAudioProcessor::~SorrelAudioProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout SorrelAudioProcessor::createParameterLayout()
{
    const juce::StringArray noteValues { "1 Bar", "1/2", "1/3", "1/4", "1/6", "1/8", "1/12", "1/16", "1/2D", "1/4D", "1/8D", "1/16D", "1/2T", "1/4T", "1/8T", "1/16T" };
    const juce::StringArray delayModes { "CENTRE", "PING", "WIDE", "MOTION" };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (makeBool ("bypass", "Bypass"));
    layout.add (makeFloat ("polish", "Control", 0.0f, 100.0f, 0.0f));
    layout.add (makeFloat ("air", "Air", 0.0f, 100.0f, 0.0f));
    layout.add (makeFloat ("sat", "Warmth", 0.0f, 100.0f, 0.0f));
    layout.add (makeFloat ("width", "Width", 0.0f, 100.0f, 0.0f));
    layout.add (makeFloat ("delay", "Delay", 0.0f, 100.0f, 0.0f));
    layout.add (makeChoice ("delayTime", "Delay Time", noteValues, 3));
    layout.add (makeChoice ("delayMode", "Delay Mode", delayModes, 0));
    layout.add (makeFloat ("feedback", "Feedback", 0.0f, 100.0f, 0.0f));
    layout.add (makeFloat ("reverb", "Reverb", 0.0f, 100.0f, 0.0f));
    layout.add (makeFloat ("reverbSize", "Reverb Size", 0.0f, 100.0f, 0.0f));
    layout.add (makeBool ("bandEnabled", "FX Band Enabled"));
    layout.add (makeFloat ("bandLow", "Band Low", 20.0f, 12000.0f, 20.0f));
    layout.add (makeFloat ("bandHigh", "Band High", 1000.0f, 20000.0f, 20000.0f));
    layout.add (makeFloat ("output", "Output", -12.0f, 12.0f, 0.0f));
    return layout;
}

const juce::String SorrelAudioProcessor::getName() const
{
    return veldra::thisProduct.name;
}

void SorrelAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    currentSampleRate.store (rate);

    const int channels = juce::jmax (getTotalNumOutputChannels(), 2);
    effects.prepare (rate, channels, samplesPerBlock);
    stages.prepare (rate);
    magic.prepare (rate);
}

void SorrelAudioProcessor::releaseResources()
{
    effects.release();
}

float SorrelAudioProcessor::readValue (int slotIndex) const noexcept
{
    const auto& slot = slots[(size_t) slotIndex];
    const float v = slot.value->load (std::memory_order_relaxed);
    // A value that is not finite, however it got in, counts as the default.
    return std::isfinite (v) ? v : slot.parameter->convertFrom0to1 (slot.parameter->getDefaultValue());
}

SorrelAudioProcessor::BlockSettings SorrelAudioProcessor::readBlockSettings() const noexcept
{
    BlockSettings s;
    s.bypass = readValue (bypassSlot) > 0.5f;
    s.polish = readValue (polishSlot) / 100.0f;
    s.air = readValue (airSlot) / 100.0f;
    s.warmth = readValue (satSlot) / 100.0f;
    s.width = readValue (widthSlot) / 100.0f;
    s.delay.amount = readValue (delaySlot) / 100.0f;
    s.delay.timeIndex = (int) readValue (delayTimeSlot);
    s.delay.mode = (int) readValue (delayModeSlot);
    s.delay.feedback = readValue (feedbackSlot) / 100.0f;
    s.reverb.amount = readValue (reverbSlot) / 100.0f;
    s.reverb.size = readValue (reverbSizeSlot) / 100.0f;
    s.bandOn = readValue (bandEnabledSlot) > 0.5f;
    s.bandLow = readValue (bandLowSlot);
    s.bandHigh = juce::jmax (s.bandLow + 200.0f, readValue (bandHighSlot));
    s.outputGain = veldra::dsp::dbToGain (readValue (outputSlot));
    return s;
}

int SorrelAudioProcessor::delayTimeSamples (int index) const noexcept
{
    return BandSendEffects::delayTimeSamples (index, currentSampleRate.load(), hostBpm.load());
}

void SorrelAudioProcessor::readHostTempo()
{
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

    for (int c = numInputs; c < juce::jmin (numOutputs, buffer.getNumChannels()); ++c)
        buffer.clear (c, 0, numSamples);

    readHostTempo();

    if (readValue (bypassSlot) > 0.5f)
    {
        effects.clearForBypass();
        return;
    }

    accumulateMagicAnalysis (buffer, numSamples, numInputs);

    effects.prepareSendBuffer (juce::jmax (numOutputs, 2), numSamples);

    const auto settings = readBlockSettings();
    const int chainChannels = juce::jmin (numInputs, 2);

    for (int c = 0; c < chainChannels; ++c)
    {
        float* samples = buffer.getWritePointer (c);
        for (int i = 0; i < numSamples; ++i)
            samples[i] = veldra::dsp::finiteOrZero (samples[i]);

        stages.processChannel (samples, numSamples, c, settings.polish, settings.air, settings.warmth);

        float* send = effects.getSendChannel (c);
        if (settings.bandOn)
            effects.processBandSend (samples, send, numSamples, c, settings.bandLow, settings.bandHigh);
        else
            std::copy (samples, samples + numSamples, send);
    }

    if (numInputs >= 2)
        stages.processWidth (buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples, settings.width);

    effects.processDelay (buffer, numSamples, chainChannels, settings.delay, hostBpm.load());
    effects.processReverb (buffer, numSamples, chainChannels, settings.reverb);

    buffer.applyGain (settings.outputGain);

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
    const auto d = magic.decide();
    setParameterById ("polish", d.polish);
    setParameterById ("air", d.air);
    setParameterById ("sat", d.sat);
    setParameterById ("width", d.width);
    setParameterById ("delay", d.delay);
    setParameterById ("feedback", d.feedback);
    setParameterById ("reverb", d.reverb);
    setParameterById ("reverbSize", d.reverbSize);
    setParameterById ("bandLow", d.bandLow);
    setParameterById ("bandHigh", d.bandHigh);
    setParameterById ("output", d.output);
    setParameterById ("delayTime", (float) d.delayTime);
    setParameterById ("delayMode", (float) d.delayMode);
    magic.finishPass();
}

void SorrelAudioProcessor::setParameterById (juce::StringRef id, float value)
{
    if (! std::isfinite (value))
        return;

    for (const auto& slot : slots)
        if (id.text.compare (juce::CharPointer_UTF8 (slot.id)) == 0)
        {
            slot.parameter->setValueNotifyingHost (slot.parameter->convertTo0to1 (value));
            return;
        }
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

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new SorrelAudioProcessor();
}
