/*
 * Implements the processor around a swing delay engine: it builds the parameter tree from the
 * shared layout, prepares the engine and reports the engine's base delay as latency. For each
 * block it turns the parameters and the play-head position into engine settings. The normal path
 * and the host-bypass path both run the engine, the latter with bypass forced on, so timing and
 * latency stay the same. State is written and read as a chunk of the parameter tree, and there is
 * a single unnamed program.
 */
#include "SwingProcessor.h"

#include "PluginFrame.h"
#include "StateChunk.h"
#include "SwingEditor.h"

#include <cmath>

namespace
{
// Returns fallback for NaN or either infinity, so finiteOr (NaN, 120.0) gives 120.0.
double finiteOr (double value, double fallback) noexcept
{
    return std::isfinite (value) ? value : fallback;
}
}

RILVO_TESTAudioProcessor::RILVO_TESTAudioProcessor()
    : AudioProcessor (veldra::stereoEffectBuses())
    , parameters (*this, nullptr, "PARAMETERS", createParameterLayout())
    , handles (parameters)
{
    veldra::recordThisPluginInRegistry();
}

RILVO_TESTAudioProcessor::~RILVO_TESTAudioProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout RILVO_TESTAudioProcessor::createParameterLayout()
{
    return tamble::param::createLayout();
}

const juce::String RILVO_TESTAudioProcessor::getName() const
{
    return veldra::thisProduct.name;
}

void RILVO_TESTAudioProcessor::prepareToPlay (double sampleRate, int)
{
    engine.prepare (sampleRate, getTotalNumOutputChannels());
    // The engine's base delay becomes the host latency; it is set only when it differs from what
    // is already reported.
    if (engine.getBaseDelaySamples() != getLatencySamples())
        setLatencySamples (engine.getBaseDelaySamples());
}

void RILVO_TESTAudioProcessor::releaseResources() {}

SwingDelayEngine::Settings RILVO_TESTAudioProcessor::readBlockSettings (bool bypassed)
{
    SwingDelayEngine::Settings settings;

    // A non-finite value, from a state chunk or a host, counts as the default.
    const auto& swing = handles.of<tamble::param::swing>();
    // Clamped to the declared 0..100 range and turned into a fraction, so 37 per cent becomes
    // 0.37.
    settings.swing = (double) swing.declaration.clamp (swing.finiteOrDefault()) / 100.0;
    settings.bypass = bypassed || handles.of<tamble::param::bypass>().get();

    // Without a play head, position, tempo or ppq, the Settings defaults stay; a non-finite tempo
    // becomes 120 and a non-finite ppq 0.
    if (auto* head = getPlayHead())
    {
        if (const auto position = head->getPosition())
        {
            if (const auto bpm = position->getBpm())
                settings.bpm = finiteOr (*bpm, 120.0);
            if (const auto ppq = position->getPpqPosition())
                settings.ppq = finiteOr (*ppq, 0.0);
        }
    }
    // Whatever its source, the tempo is kept within the engine's supported range.
    settings.bpm = juce::jlimit (SwingDelayEngine::slowestBpm, SwingDelayEngine::fastestBpm, settings.bpm);
    return settings;
}

void RILVO_TESTAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Denormals are flushed for the rest of the block, which keeps tiny decaying values from
    // slowing the engine.
    juce::ScopedNoDenormals noDenormals;
    engine.process (buffer, readBlockSettings (false));
}

void RILVO_TESTAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    // Passing true forces settings.bypass on, whatever the parameter says.
    engine.process (buffer, readBlockSettings (true));
}

double RILVO_TESTAudioProcessor::getTailLengthSeconds() const
{
    // No tail is reported.
    return 0.0;
}
bool RILVO_TESTAudioProcessor::acceptsMidi() const
{
    return false;
}
bool RILVO_TESTAudioProcessor::producesMidi() const
{
    return false;
}
bool RILVO_TESTAudioProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorEditor* RILVO_TESTAudioProcessor::createEditor()
{
    return new RILVO_TESTAudioProcessorEditor (*this);
}
bool RILVO_TESTAudioProcessor::hasEditor() const
{
    return true;
}

int RILVO_TESTAudioProcessor::getNumPrograms()
{
    return 1;
}
int RILVO_TESTAudioProcessor::getCurrentProgram()
{
    return 0;
}
void RILVO_TESTAudioProcessor::setCurrentProgram (int) {}
const juce::String RILVO_TESTAudioProcessor::getProgramName (int)
{
    return {};
}
void RILVO_TESTAudioProcessor::changeProgramName (int, const juce::String&) {}

void RILVO_TESTAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The whole parameter tree goes into destData as one chunk.
    veldra::writeStateChunk (parameters, destData);
}

void RILVO_TESTAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    veldra::readStateChunk (parameters, data, sizeInBytes);
}

bool RILVO_TESTAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Only matched mono or stereo input and output layouts are accepted.
    return veldra::isMatchedMonoOrStereoLayout (layouts);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new RILVO_TESTAudioProcessor();
}
