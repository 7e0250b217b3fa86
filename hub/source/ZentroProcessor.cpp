/*
 * The hub's audio processor passes no sound and keeps no state: it has no buses, silences any
 * buffer it is given and ignores programs, saved state and MIDI. Its only work is at construction,
 * where it hands upsertHubRegistryEntry an entry built from the running executable's file, and
 * supplying the hub editor.
 */
#include "ZentroProcessor.h"

#include "InstallState.h"
#include "PluginFrame.h"
#include "RunningExecutable.h"
#include "ZentroEditor.h"

ZentroAudioProcessor::ZentroAudioProcessor()
    : AudioProcessor (BusesProperties())
{
    // Runs each time the plugin is instantiated, so the entry is written again on every load.
    upsertHubRegistryEntry (zentro::hubRegistryEntry (veldra::platform::runningExecutableFile()));
}

ZentroAudioProcessor::~ZentroAudioProcessor() = default;

const juce::String ZentroAudioProcessor::getName() const
{
    return veldra::thisProduct.name;
}

void ZentroAudioProcessor::prepareToPlay (double, int) {}
void ZentroAudioProcessor::releaseResources() {}

void ZentroAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Output is silence whatever arrives in the buffer.
    buffer.clear();
}

double ZentroAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}
bool ZentroAudioProcessor::acceptsMidi() const
{
    return false;
}
bool ZentroAudioProcessor::producesMidi() const
{
    return false;
}
bool ZentroAudioProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorEditor* ZentroAudioProcessor::createEditor()
{
    // By the JUCE contract the caller owns the returned editor.
    return new ZentroAudioProcessorEditor (*this);
}
bool ZentroAudioProcessor::hasEditor() const
{
    return true;
}

// One program, so hosts always have a program to list.
int ZentroAudioProcessor::getNumPrograms()
{
    return 1;
}
int ZentroAudioProcessor::getCurrentProgram()
{
    return 0;
}
void ZentroAudioProcessor::setCurrentProgram (int) {}
const juce::String ZentroAudioProcessor::getProgramName (int)
{
    return {};
}
void ZentroAudioProcessor::changeProgramName (int, const juce::String&) {}

// The hub keeps no state: nothing is saved and whatever arrives is ignored.
void ZentroAudioProcessor::getStateInformation (juce::MemoryBlock&) {}
void ZentroAudioProcessor::setStateInformation (const void*, int) {}

// Any layout is accepted, since nothing is processed.
bool ZentroAudioProcessor::isBusesLayoutSupported (const BusesLayout&) const
{
    return true;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZentroAudioProcessor();
}
