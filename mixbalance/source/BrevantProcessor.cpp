/*
 * Implements the processor, which joins the process-wide instance registry when constructed and
 * leaves it when destroyed, so that a hub can find channels and set their hub gains by id. In
 * processBlock the audio path applies the effective gain first. It then analyses the gained block
 * into the live meters and, under captureLock, into the scan capture. prepareToPlay resets both,
 * so measurements never span a rate change. Parameter getters read the value tree through the
 * handles on every call, and the texts, scan rows and track name each sit behind their own leaf
 * lock.
 */
#include "BrevantProcessor.h"

#include "BrevantEditor.h"
#include "Platform.h"
#include "PluginFrame.h"
#include "StateChunk.h"

#include <cmath>

namespace brevant
{
// Scales to tenths, rounds, then scales back. 1.26 becomes 12.6, rounds to 13 and returns 1.3.
// -0.25 becomes -2.5, rounds away from zero to -3 and returns -0.3.
float roundToTenthDb (float x) noexcept
{
    return std::round (x * 10.0f) / 10.0f;
}
}

namespace
{
namespace param = brevant::param;

// A gain that is not finite is not written; any other is limited to the parameter's range.
void setClampedGain (const veldra::param::FloatHandle& handle, float gainDb) noexcept
{
    // Infinity and NaN both fail isfinite and leave the parameter unchanged, while +30 dB is
    // written as +24 dB, the gain declarations' upper limit.
    if (std::isfinite (gainDb))
        handle.set (handle.declaration.clamp (gainDb));
}
}

// Members are built in declaration order, so the value tree exists before handles looks parameters
// up. The instance joins the registry only in the body, after its id and every member are in
// place, so a hub reaching it through the registry finds a fully built processor.
BrevantAudioProcessor::BrevantAudioProcessor()
    : AudioProcessor (veldra::stereoEffectBuses())
    , parameters (*this, nullptr, "PARAMETERS", createParameterLayout())
    , handles (parameters)
    , instanceId (brevant::InstanceRegistry::takeNextInstanceId())
    , clock ([]
             { return veldra::platform::counterMilliseconds(); })
{
    brevant::InstanceRegistry::add (this);

    veldra::recordThisPluginInRegistry();
}

// remove waits on the registry lock, so a hub in the middle of collectChannelSnapshots or
// setHubGainById finishes with this instance before teardown goes on.
BrevantAudioProcessor::~BrevantAudioProcessor()
{
    // Leaving the registry first means no hub can reach this instance while it is torn down.
    brevant::InstanceRegistry::remove (this);
}

juce::AudioProcessorValueTreeState::ParameterLayout BrevantAudioProcessor::createParameterLayout()
{
    return param::createLayout();
}

const juce::String BrevantAudioProcessor::getName() const
{
    return veldra::thisProduct.name;
}

//==============================================================================
void BrevantAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // A rate that is not a positive finite number would leave the filters and
    // the capture length meaningless.
    currentSampleRate.store (std::isfinite (sampleRate) && sampleRate > 0.0 ? sampleRate : 44100.0);

    // Meter and filter state from the previous rate would skew the first blocks. The capture is
    // abandoned under captureLock, the same lock processBlock takes to add to it.
    meters.reset();
    analysisFilters.reset();

    const juce::ScopedLock lock (captureLock);
    brevant::abandonCapture (capture);
}

void BrevantAudioProcessor::releaseResources() {}

void BrevantAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    // Output channels beyond the input count carry no input, so they are zeroed before the gain
    // and the analysis; the bounds check skips any the buffer does not hold.
    for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        if (channel < buffer.getNumChannels())
            buffer.clear (channel, 0, buffer.getNumSamples());

    // The gain is applied before analysis, so the meters and the capture measure the gained
    // signal, and a hub at +6 dB meters its own boosted output. A factor within 0.000001 of 1, as
    // at 0 dB, leaves the buffer untouched.
    const auto gainDb = effectiveGainDb();
    const auto factor = veldra::dsp::dbToGain (gainDb);
    if (std::abs (factor - 1.0f) > 0.000001f)
        buffer.applyGain (factor);

    const auto sums = brevant::analyseBlock (buffer, analysisFilters, currentSampleRate.load (std::memory_order_relaxed));

    // A non-finite sample from the host would stay in the filters, the meters
    // and the capture for good; such a block is left out of the measurements.
    if (! sums.isFinite())
    {
        // Resetting the filters drops any non-finite value they took in from this block. Returning
        // before the meter update and the capture add leaves both as they were after the previous
        // block.
        analysisFilters.reset();
        return;
    }

    // The meters are atomics updated without a lock; only the capture needs captureLock, and it is
    // held just for the add.
    meters.update (brevant::blockValuesFrom (sums));

    const juce::ScopedLock lock (captureLock);
    brevant::addBlockToCapture (capture, sums);
}

//==============================================================================
double BrevantAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}
bool BrevantAudioProcessor::acceptsMidi() const
{
    return false;
}
bool BrevantAudioProcessor::producesMidi() const
{
    return false;
}
bool BrevantAudioProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorEditor* BrevantAudioProcessor::createEditor()
{
    return new BrevantAudioProcessorEditor (*this);
}

bool BrevantAudioProcessor::hasEditor() const
{
    return true;
}

// A single unnamed program, so selecting or renaming programs has no effect.
int BrevantAudioProcessor::getNumPrograms()
{
    return 1;
}
int BrevantAudioProcessor::getCurrentProgram()
{
    return 0;
}
void BrevantAudioProcessor::setCurrentProgram (int) {}
const juce::String BrevantAudioProcessor::getProgramName (int)
{
    return {};
}
void BrevantAudioProcessor::changeProgramName (int, const juce::String&) {}

void BrevantAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    veldra::writeStateChunk (parameters, destData);
}

void BrevantAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A stored value that is not a finite number leaves its parameter at the
    // default: JUCE would otherwise turn a choice's NaN into index 0 and a
    // gain's into NaN.
    veldra::readStateChunk (parameters, data, sizeInBytes);
}

// The name is trimmed once here, under the same lock getTrackName takes. makeChannelSnapshot reads
// it while holding the registry lock, which keeps the order of registry lock outside and
// track-name lock inside.
void BrevantAudioProcessor::updateTrackProperties (const TrackProperties& properties)
{
    const juce::ScopedLock lock (trackNameLock);
    trackName = properties.name.trim();
}

bool BrevantAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return veldra::isMatchedMonoOrStereoLayout (layouts);
}

//==============================================================================
int BrevantAudioProcessor::getModeIndex() const noexcept
{
    // Read through the handle on each call, so a host change of Mode shows at once in
    // isChannelInstance, isHubInstance and getModeName.
    return handles.of<param::instanceMode>().finiteOrDefault();
}

bool BrevantAudioProcessor::isChannelInstance() const noexcept
{
    return getModeIndex() == brevant::toIndex (brevant::InstanceMode::channel);
}
bool BrevantAudioProcessor::isHubInstance() const noexcept
{
    return getModeIndex() == brevant::toIndex (brevant::InstanceMode::hub);
}
juce::String BrevantAudioProcessor::getModeName() const
{
    return brevant::modeName (getModeIndex());
}

int BrevantAudioProcessor::getRoleIndex() const noexcept
{
    return handles.of<param::role>().finiteOrDefault();
}

juce::String BrevantAudioProcessor::getRoleName() const
{
    return brevant::roleName (getRoleIndex());
}

int BrevantAudioProcessor::getTargetProfileIndex() const noexcept
{
    return handles.of<param::targetProfile>().finiteOrDefault();
}

bool BrevantAudioProcessor::isK12Target() const noexcept
{
    return getTargetProfileIndex() == brevant::k12TargetIndex;
}
float BrevantAudioProcessor::getTargetRmsDb() const noexcept
{
    return brevant::k12RmsTargetForProfile (getTargetProfileIndex());
}
float BrevantAudioProcessor::getTargetPeakDb() const noexcept
{
    return brevant::peakTargetForProfile (getTargetProfileIndex());
}
juce::String BrevantAudioProcessor::getTargetName() const
{
    return brevant::mixTargetName (getTargetProfileIndex());
}
juce::String BrevantAudioProcessor::getTargetDescription() const
{
    return brevant::mixTargetDescription (getTargetProfileIndex());
}

float BrevantAudioProcessor::getGain() const noexcept
{
    return handles.of<param::gain>().finiteOrDefault();
}
float BrevantAudioProcessor::getHubGain() const noexcept
{
    return handles.of<param::hubGain>().finiteOrDefault();
}

float BrevantAudioProcessor::getFinishPercent() const noexcept
{
    // The raw value is limited again to finish's declared 0..100 range, so an out-of-range raw
    // value reads as the nearest end, for example 120 as 100.
    return param::finish.clamp (handles.of<param::finish>().finiteOrDefault());
}

// A hub is moved by its own gain and every other mode by the hubGain the hub writes into it. A
// channel whose hub set -3 dB is therefore lowered by 3 dB whatever its own gain says. The ±48 dB
// limit is wider than the parameters' ±24 dB range, so in-range values pass unchanged.
float BrevantAudioProcessor::effectiveGainDb() const noexcept
{
    const auto gainDb = isHubInstance() ? getGain() : getHubGain();
    return juce::jlimit (-48.0f, 48.0f, gainDb);
}

// Both setters go through setClampedGain, so writes arriving through setHubGainById are bounded
// the same way as any other caller's.
void BrevantAudioProcessor::setGain (float gainDb)
{
    setClampedGain (handles.of<param::gain>(), gainDb);
}
void BrevantAudioProcessor::setHubGain (float gainDb)
{
    setClampedGain (handles.of<param::hubGain>(), gainDb);
}

juce::String BrevantAudioProcessor::getTrackName() const
{
    const juce::ScopedLock lock (trackNameLock);
    return trackName;
}

// A track name of only spaces trims to empty and falls back to the role name.
juce::String BrevantAudioProcessor::getDisplayName() const
{
    const auto name = getTrackName().trim();
    return name.isNotEmpty() ? name : getRoleName();
}

// Status, report and scan state share textLock, a leaf lock, and each getter returns a copy taken
// while it is held.
juce::String BrevantAudioProcessor::getStatusText() const
{
    const juce::ScopedLock lock (textLock);
    return statusText;
}

juce::String BrevantAudioProcessor::getReportText() const
{
    const juce::ScopedLock lock (textLock);
    return reportText;
}

void BrevantAudioProcessor::setStatusText (const juce::String& text)
{
    const juce::ScopedLock lock (textLock);
    statusText = text;
}

// Reads the smoothed RMS meter rather than the last block's value, converted to dB.
float BrevantAudioProcessor::getRmsDb() const noexcept
{
    return brevant::gainToDb (meters.meterRms.load (std::memory_order_relaxed));
}

bool BrevantAudioProcessor::isScanRunning() const
{
    const juce::ScopedLock lock (textLock);
    return scanRunning;
}

// Returns the rows by value, so the caller's copy stays valid after textLock is released.
std::vector<brevant::ChannelSnapshot> BrevantAudioProcessor::getLastScanRows() const
{
    const juce::ScopedLock lock (textLock);
    return lastScanRows;
}

// A null clock restores the default millisecond counter, so clock is always callable.
void BrevantAudioProcessor::setClockForTesting (Clock newClock)
{
    clock = newClock != nullptr ? std::move (newClock) : Clock ([]
                                                                { return veldra::platform::counterMilliseconds(); });
}

// The host's entry point; each call builds a new processor, which registers itself in the instance
// registry.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BrevantAudioProcessor();
}
