/*
 * The plugin's audio processor: it owns the parameter tree, reads every parameter once per block
 * into BlockSettings, refreshes the filter designs and cached coefficients, then runs input gain,
 * the equaliser or its solo monitor, glue compressor and peak clipper, multiband saturation,
 * stereo imager, lookahead limiter and output gain, and finally metering, live analysis and the
 * scope. When bypass is on or no stage would change the sound, the block is only delayed by the
 * limiter's latency, so output timing matches the latency reported to the host. Meter levels, gain
 * reductions, latency and the published sample rate cross between the audio, message and editor
 * threads through atomics. A lookahead listener and a 30 Hz timer keep the reported latency in
 * step with the lookahead parameter.
 */
#include "CorvaneAudioProcessor.h"

#include "AutoMaster.h"
#include "ReferenceAnalysis.h"
#include "ReferenceReport.h"

#include "CorvaneEditor.h"
#include "CorvaneParameters.h"
#include "CorvaneState.h"
#include "DspMath.h"
#include "Metering.h"
#include "PeakClipper.h"
#include "PluginFrame.h"

#include <cmath>

namespace params = corvane::params;

// The lookahead listener and the first updateLatency run here so a latency is reported before any
// prepareToPlay; the timer then carries reports that listener calls from other threads defer.
CorvaneAudioProcessor::CorvaneAudioProcessor()
    : AudioProcessor (veldra::stereoEffectBuses())
    , parameters (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    scope.clear();
    limiter.reset();
    imager.reset();
    parameters.addParameterListener (handles.of<params::limiterLookahead>().id(), this);
    updateLatency();
    startTimerHz (30);

    veldra::recordThisPluginInRegistry();
}

// The listener is removed and the timer stopped before the members they touch are destroyed.
CorvaneAudioProcessor::~CorvaneAudioProcessor()
{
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
    // currentSampleRate is the audio-side copy; publishedSampleRate is the atomic copy read by
    // updateLatency and the response getters from other threads.
    currentSampleRate = sampleRate;
    publishedSampleRate.store (sampleRate);
    currentBlockSize = maximumExpectedSamplesPerBlock;

    // At least one channel is prepared even when the host reports no outputs.
    resizeChannelBuffers (std::max (getTotalNumOutputChannels(), 1));
    imager.reset();
    limiter.reset();
    limiterGainReductionDb.store (0.0f);
    liveAnalysis.prepare (sampleRate);
    spectrumAnalyser.reset();
    scope.clear();

    // A 30 ms ramp, e.g. floor(0.03 × 48000) = 1440 samples. Starting at unity means the first
    // block ramps from 0 dB to the input gain that updateDspFromParameters sets as the target.
    inputGainSmoother.reset ((int) std::floor (0.03 * sampleRate));
    inputGainSmoother.setCurrentAndTargetValue (1.0f);

    // The cached inputs include the sample rate, so a new rate always derives the coefficients
    // again here.
    updateDspFromParameters();
    updateLatency();
}

void CorvaneAudioProcessor::updateLatency()
{
    // latencyInUse is also the delay length used each block (plus one) by delayBlock and the
    // limiter, so the processing and the reported latency change together. The host is told only
    // when the value actually changes.
    const int lookahead = corvane::LookaheadLimiter::lookaheadSamplesFor (handles.of<params::limiterLookahead>().get(), publishedSampleRate.load());
    const int latency = corvane::LookaheadLimiter::latencyFor (lookahead);
    latencyInUse.store (latency);
    if (latency != getLatencySamples())
        setLatencySamples (latency);
}

void CorvaneAudioProcessor::parameterChanged (const juce::String&, float)
{
    // A host may move the lookahead from its audio thread, where the report
    // must not be made, nor a message posted (that locks and allocates): the
    // message thread's timer makes it there.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    // With no message manager, or already on the message thread, the latency is reported at once.
    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
        updateLatency();
    else
        latencyNeedsReport.store (true);
}

void CorvaneAudioProcessor::timerCallback()
{
    // exchange clears the flag, so any number of lookahead moves between ticks produce one report.
    if (latencyNeedsReport.exchange (false))
        updateLatency();
}

void CorvaneAudioProcessor::releaseResources() {}

// The three modules are always resized together; callers check only the equaliser's channel count
// and take it for all three. A negative count is treated as zero.
void CorvaneAudioProcessor::resizeChannelBuffers (int numChannels)
{
    numChannels = std::max (numChannels, 0);
    equaliser.prepare (numChannels);
    saturation.prepare (numChannels);
    compressor.prepare (numChannels);
}

//==============================================================================
int CorvaneAudioProcessor::roundToIndex (float value, int largest) noexcept
{
    return corvane::roundToIndex (value, largest);
}

float CorvaneAudioProcessor::rmsFromSumOfSquares (double sumOfSquares, int count) noexcept
{
    return corvane::rmsFromSumOfSquares (sumOfSquares, count);
}

// Bands that are off keep the array's default fields; only the on flag is read for them.
corvane::EqBandArray CorvaneAudioProcessor::readEqBands() const noexcept
{
    namespace f = params::eqBand;
    const auto& on = handles.of<f::on>();
    const auto &type = handles.of<f::type>(), &slope = handles.of<f::slope>(), &stereo = handles.of<f::stereo>();
    const auto &freq = handles.of<f::freq>(), &gain = handles.of<f::gain>(), &q = handles.of<f::q>();
    corvane::EqBandArray bands;
    for (size_t b = 0; b < bands.size(); ++b)
    {
        auto& band = bands[b];
        band.on = on[b].get();
        if (! band.on)
            continue; // nothing of a band that is off is used
        band.type = type[b].get();
        band.slope = slope[b].get();
        band.stereoMode = stereo[b].get();
        band.frequencyHz = freq[b].get();
        band.gainDb = gain[b].get();
        band.q = q[b].get();
    }
    return bands;
}

// Cut, notch, band-pass and all-pass bands change the signal whenever they are on; gain shapes
// count only at |gain| ≥ 0.0001 dB. Unknown type values never count.
bool CorvaneAudioProcessor::hasActiveEqBand() const noexcept
{
    namespace f = params::eqBand;
    const auto& on = handles.of<f::on>();
    const auto& type = handles.of<f::type>();
    const auto& gain = handles.of<f::gain>();
    for (size_t b = 0; b < on.size(); ++b)
    {
        if (! on[b].get())
            continue;
        switch (type[b].get())
        {
            case corvane::lowCut:
            case corvane::highCut:
            case corvane::notch:
            case corvane::bandPass:
            case corvane::allPass:
                return true;
            case corvane::lowShelf:
            case corvane::bell:
            case corvane::highShelf:
            case corvane::tiltShelf:
            case corvane::flatTilt:
                if (std::abs (gain[b].get()) >= 0.0001f)
                    return true;
                break;
            default:
                break;
        }
    }
    return false;
}

// This first pass checks drive and level on every band in the array, whatever the band count.
bool CorvaneAudioProcessor::isSaturationActive() const noexcept
{
    namespace f = params::satBand;
    const auto &drive = handles.of<f::drive>(), &level = handles.of<f::level>();
    for (size_t b = 0; b < drive.size(); ++b)
        if (drive[b].get() > 0.001f || std::abs (level[b].get()) > 0.001f)
            return true;
    if (std::abs (handles.of<params::satOutput>().get()) > 0.001f)
        return true;

    // Feedback, tone and dynamics change the signal even without drive.
    const auto &feedback = handles.of<f::feedback>(), &dynamics = handles.of<f::dynamics>();
    const auto &bass = handles.of<f::bass>(), &mid = handles.of<f::mid>(), &treble = handles.of<f::treble>(), &presence = handles.of<f::presence>();
    // The second pass covers only the first satBandCount bands.
    const auto bandCount = (size_t) handles.of<params::satBandCount>().get();
    for (size_t b = 0; b < bandCount; ++b)
    {
        if (feedback[b].get() > 0.001f || std::abs (dynamics[b].get()) > 0.0001f
            || std::abs (bass[b].get()) > 0.001f || std::abs (mid[b].get()) > 0.001f
            || std::abs (treble[b].get()) > 0.001f || std::abs (presence[b].get()) > 0.001f)
            return true;
    }
    return false;
}

// One read of every block parameter, so all the decisions of a block see the same values even when
// the host moves a parameter mid-block.
CorvaneAudioProcessor::BlockSettings CorvaneAudioProcessor::readBlockSettings() const noexcept
{
    const auto& h = handles;
    BlockSettings s {
        .input = h.of<params::input>().get(),
        .output = h.of<params::output>().get(),
        .ceiling = h.of<params::ceiling>().get(),
        .bypass = h.of<params::bypass>().get(),
        .eqEnabled = h.of<params::eqEnabled>().get(),
        .compEnabled = h.of<params::compEnabled>().get(),
        .satEnabled = h.of<params::satEnabled>().get(),
        .imgEnabled = h.of<params::imgEnabled>().get(),
        .limEnabled = h.of<params::limEnabled>().get(),
        .eqSoloOn = h.of<params::eqSoloOn>().get(),
        .eqSoloBand = h.of<params::eqSoloBand>().get(),
        .compIn = h.of<params::compIn>().get(),
        .compPeakClip = h.of<params::compPeakClip>().get(),
        .compThreshold = h.of<params::compThreshold>().get(),
        .compRange = h.of<params::compRange>().get(),
        .compMakeup = h.of<params::compMakeup>().get(),
        .compAttack = h.of<params::compAttack>().get(),
        .compRatio = h.of<params::compRatio>().get(),
        .compRelease = h.of<params::compRelease>().get(),
        .compMix = h.of<params::compMix>().get(),
        .compSidechainHP = h.of<params::compSidechainHP>().get(),
        .imageStereoize = h.of<params::imageStereoize>().get(),
        .imageTrim = h.of<params::imageTrim>().get(),
        .imageSoloOn = h.of<params::imageSoloOn>().get(),
        .imageSoloBand = h.of<params::imageSoloBand>().get(),
        .imageCross = {},
        .imageWidth = {},
        .limiterGain = h.of<params::limiterGain>().get(),
        .limiterLookahead = h.of<params::limiterLookahead>().get(),
        .limiterAttack = h.of<params::limiterAttack>().get(),
        .limiterRelease = h.of<params::limiterRelease>().get(),
        .limiterLinkTransients = h.of<params::limiterLinkTransients>().get(),
        .limiterLinkRelease = h.of<params::limiterLinkRelease>().get(),
        .limiterStyle = h.of<params::limiterStyle>().get(),
    };
    // Crossovers are written in the tuple order of imageCrossovers, and widths by band index.
    size_t crossover = 0;
    h.forEachOf<params::imageCrossovers> ([&s, &crossover] (const params::FloatHandle& c)
                                          { s.imageCross[crossover++] = c.get(); });
    const auto& widths = h.of<params::imageBand::width>();
    for (size_t b = 0; b < widths.size(); ++b)
        s.imageWidth[b] = widths[b].get();
    return s;
}

bool CorvaneAudioProcessor::hasActiveProcessing() const noexcept
{
    return isActive (readBlockSettings());
}

// Decides whether any enabled stage would change the audio, using a tolerance of 0.0001. Returning
// false sends the block down the delay-only path in processBlock.
bool CorvaneAudioProcessor::isActive (const BlockSettings& s) const noexcept
{
    if (std::abs (s.input) > 0.0001f || std::abs (s.output) > 0.0001f)
        return true;

    if (s.eqEnabled)
    {
        if (hasActiveEqBand())
            return true;
        // Soloing an on band counts even when that band is flat, because the solo monitor replaces
        // the output.
        if (s.eqSoloOn && isEqBandOn (s.eqSoloBand))
            return true;
    }

    // An engaged compressor counts only with some wet mix; the peak clipper counts on its own.
    if (s.compEnabled)
    {
        if (s.compIn && s.compMix > 0.0001f)
            return true;
        if (s.compPeakClip)
            return true;
    }

    if (s.satEnabled && isSaturationActive())
        return true;

    if (s.imgEnabled)
    {
        for (float width : s.imageWidth)
            if (std::abs (width) > 0.0001f)
                return true;
        if (s.imageStereoize > 0.0001f || s.imageSoloOn || std::abs (s.imageTrim) > 0.0001f)
            return true;
    }

    // The limiter counts only with gain above 0 or a ceiling below 0 dB; at gain 0 and ceiling 0
    // the block is left unprocessed and only delayed.
    return s.limEnabled && (s.limiterGain > 0.0001f || s.ceiling < -0.0001f);
}

// Output channels may have grown since preparation, so buffers are enlarged before the designs,
// which read eqBands, are updated.
void CorvaneAudioProcessor::updateEqBandFilters (const BlockSettings& s)
{
    const int wanted = std::max (1, getTotalNumOutputChannels());
    if (equaliser.getNumChannels() < wanted)
        resizeChannelBuffers (wanted);

    equaliser.updateDesigns (eqBands, s.eqSoloBand, currentSampleRate, s.eqSoloOn);
}

void CorvaneAudioProcessor::updateDspFromParameters()
{
    updateDsp (readBlockSettings());
}

void CorvaneAudioProcessor::updateDsp (const BlockSettings& s)
{
    const double fs = currentSampleRate;

    // Only the target moves; the smoother reaches it over the 30 ms ramp set in prepareToPlay.
    inputGainSmoother.setTargetValue (corvane::dbToGain (s.input));

    // The designs follow the parameters whenever the equaliser may run, so a
    // band brought back to 0 dB never keeps sounding with its old design.
    eqBands = readEqBands();
    if (s.eqEnabled)
        updateEqBandFilters (s);

    // The coefficients are derived again only when one of their inputs moved;
    // the result is the same as deriving them every block.
    const DerivedInputs inputs { .compAttack = s.compAttack,
                                 .compRelease = s.compRelease,
                                 .sidechainHz = s.compSidechainHP,
                                 .lookaheadMs = s.limiterLookahead,
                                 .limiterAttack = s.limiterAttack,
                                 .limiterRelease = s.limiterRelease,
                                 .sampleRate = fs };
    // Any unchanged input set, sample rate included, returns with the cached coefficients
    // untouched.
    if (inputs == derivedInputs)
        return;
    derivedInputs = inputs;

    const auto coefficient = [fs] (double milliseconds)
    { return corvane::smoothingCoefficient (fs, milliseconds * 0.001); };

    // The attack and release parameters are first mapped to step indices. Attack is floored at
    // 0.01 ms and release at 20 ms before each becomes a smoothing coefficient.
    const float attackMs = std::max (corvane::GlueCompressor::attackMsForIndex (params::stepIndex (params::compAttack, inputs.compAttack)), 0.01f);
    derived.compAttackCoef = coefficient (attackMs);

    const float releaseMs = std::max (corvane::GlueCompressor::releaseMsForIndex (params::stepIndex (params::compRelease, inputs.compRelease)), 20.0f);
    derived.compReleaseCoef = coefficient (releaseMs);

    const float sidechainHz = inputs.sidechainHz;
    // A sidechain frequency of 5 Hz or less passes a coefficient of 0 to the compressor.
    derived.sidechainHighPassCoef = sidechainHz > 5.0f ? corvane::GlueCompressor::highPassCoefficient (sidechainHz, fs) : 0.0f;

    derived.lookaheadSamples = corvane::LookaheadLimiter::lookaheadSamplesFor (inputs.lookaheadMs, fs);

    const float attack = params::limiterAttack.clamp (inputs.limiterAttack);
    // Example: attack 50 gives 50 × 0.08 + 0.2 = 4.2 ms; any result is held to 0.05 .. 250 ms.
    derived.limiterAttackCoef = coefficient (juce::jlimit (0.05, 250.0, attack * 0.08 + 0.2));

    const float release = inputs.limiterRelease;
    // A release below 1 ms becomes 1 ms, and one above the parameter's maximum becomes the
    // maximum.
    derived.limiterReleaseCoef = coefficient (release < 1.0f ? 1.0 : std::min ((double) release, (double) params::limiterRelease.maximum));
}

// The cache key is the plain value of every saturation parameter plus the rate, compared element
// by element. The returned reference stays valid only until the next call changes the member.
const corvane::MultibandSaturation::Settings& CorvaneAudioProcessor::currentSaturationSettings() noexcept
{
    // Derived again only when a saturation parameter or the sample rate moved;
    // the result is the same as deriving it every block.
    std::array<float, saturationInputCount> inputs;
    size_t i = 0;
    handles.forEachOf<saturationParameters> ([&inputs, &i] (const params::ParameterAccess& p)
                                             { inputs[i++] = p.plain(); });

    if (inputs != saturationInputs || saturationRate != currentSampleRate)
    {
        saturationInputs = inputs;
        saturationRate = currentSampleRate;
        saturationSettings = readSaturationSettings();
    }
    return saturationSettings;
}

corvane::MultibandSaturation::Settings CorvaneAudioProcessor::readSaturationSettings() const noexcept
{
    using juce::jlimit;
    // Each value is clamped to its declared range, so a value outside that range cannot reach the
    // saturation settings.
    const auto clamped = [] (const params::FloatHandle& h) noexcept
    { return h.declaration.clamp (h.get()); };
    const double fs = currentSampleRate;
    corvane::MultibandSaturation::Settings s;
    s.bandCount = handles.of<params::satBandCount>().get();
    s.outputGain = corvane::dbToGain (clamped (handles.of<params::satOutput>()));
    // The two crossover coefficients follow their parameters, while the four tone corners are
    // fixed frequencies whose coefficients still depend on the rate. That rate dependence is why
    // the rate is part of the cache key.
    s.crossover1Coefficient = corvane::onePoleCoefficient (clamped (handles.of<params::satCross1>()), fs);
    s.crossover2Coefficient = corvane::onePoleCoefficient (clamped (handles.of<params::satCross2>()), fs);
    s.sections = corvane::MultibandSaturation::satSlopeOrder (handles.of<params::satSlope>().get());
    s.coefficients.tape = corvane::onePoleCoefficient (3500.0f, fs);
    s.coefficients.tone250 = corvane::onePoleCoefficient (250.0f, fs);
    s.coefficients.tone2500 = corvane::onePoleCoefficient (2500.0f, fs);
    s.coefficients.tone6000 = corvane::onePoleCoefficient (6000.0f, fs);

    const auto toneGain = [&clamped] (const params::FloatHandle& h)
    { return corvane::dbToGain (clamped (h)); };
    namespace f = params::satBand;
    const auto& style = handles.of<f::style>();
    const auto& feedbackFreq = handles.of<f::feedbackFreq>();
    const auto &drive = handles.of<f::drive>(), &mix = handles.of<f::mix>(), &level = handles.of<f::level>(), &feedback = handles.of<f::feedback>();
    const auto &dynamics = handles.of<f::dynamics>(), &bass = handles.of<f::bass>(), &mid = handles.of<f::mid>(), &treble = handles.of<f::treble>(), &presence = handles.of<f::presence>();
    static_assert (std::tuple_size_v<decltype (s.bands)> == (size_t) params::satBands.count);
    for (size_t b = 0; b < s.bands.size(); ++b)
    {
        auto& band = s.bands[b];
        band.style = style[b].get();
        // Percentages become 0 .. 1. Feedback is capped lower, so 100% becomes 0.95.
        band.drive = jlimit (0.0f, 1.0f, drive[b].get() / 100.0f);
        band.mix = jlimit (0.0f, 1.0f, mix[b].get() / 100.0f);
        band.levelGain = toneGain (level[b]);
        band.feedbackAmount = jlimit (0.0f, 0.95f, feedback[b].get() / 100.0f);
        band.feedbackFreq = clamped (feedbackFreq[b]);
        band.dynamics = clamped (dynamics[b]);
        band.bassGain = toneGain (bass[b]);
        band.midGain = toneGain (mid[b]);
        band.trebleGain = toneGain (treble[b]);
        band.presenceGain = toneGain (presence[b]);
        band.feedbackCoefficient = corvane::onePoleCoefficient (band.feedbackFreq, fs);
        // Called last, after every field of the band has been filled.
        band.deriveBlockValues();
    }
    return s;
}

//==============================================================================
void CorvaneAudioProcessor::applyInputGain (juce::AudioBuffer<float>& buffer) noexcept
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    auto* const* data = buffer.getArrayOfWritePointers();

    // Per-sample gain while the ramp runs, then one vector multiply at the target for the rest.
    // Example: with a 1440-sample ramp and 512-sample blocks, the third block ramps 416 samples
    // and multiplies the last 96. A unity target skips the multiply.
    int n = 0;
    for (; n < numSamples && inputGainSmoother.isSmoothing(); ++n)
    {
        const float g = inputGainSmoother.getNextValue();
        for (int c = 0; c < numChannels; ++c)
            data[c][n] *= g;
    }

    const float g = inputGainSmoother.getTargetValue();
    if (n < numSamples && g != 1.0f)
        for (int c = 0; c < numChannels; ++c)
            juce::FloatVectorOperations::multiply (data[c] + n, g, numSamples - n);
}

void CorvaneAudioProcessor::applyOutputGain (juce::AudioBuffer<float>& buffer, float outputDb) noexcept
{
    // Output gains within 0.0001 of unity, about 0 dB, leave the buffer untouched.
    const float g = corvane::dbToGain (outputDb);
    if (std::abs (g - 1.0f) > 0.0001f)
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            juce::FloatVectorOperations::multiply (buffer.getWritePointer (c), g, buffer.getNumSamples());
}

void CorvaneAudioProcessor::finishBlock (juce::AudioBuffer<float>& buffer, bool feedScope, const corvane::LevelMeasurement* untouched)
{
    // A measurement of the unchanged input is reused when the caller supplies one; otherwise every
    // channel of the finished block is measured.
    corvane::LevelMeasurement output;
    if (untouched != nullptr)
        output = *untouched;
    else
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            output.add (corvane::measureSamples (buffer.getReadPointer (c), buffer.getNumSamples()));
    corvane::updateMeter (output, outputPeak, outputRms);

    analyseLiveBlock (buffer);

    // The scope is fed only when the imager is enabled; otherwise its forget() is called.
    if (feedScope)
        pushScopeHistory (buffer);
    else
        scope.forget();
}

void CorvaneAudioProcessor::delayBlock (juce::AudioBuffer<float>& buffer) noexcept
{
    auto* const* data = buffer.getArrayOfWritePointers();
    // The delay is latencyInUse + 1 samples, the same lookahead the limiter is given in runChain,
    // so delayed-only and processed blocks line up. A mono block passes no right channel.
    limiter.delayOnly (data[0], buffer.getNumChannels() > 1 ? data[1] : nullptr, buffer.getNumSamples(), latencyInUse.load() + 1);
}

void CorvaneAudioProcessor::pushScopeHistory (const juce::AudioBuffer<float>& buffer) noexcept
{
    if (buffer.getNumChannels() >= 2 && buffer.getNumSamples() > 0)
        scope.push (buffer.getReadPointer (0), buffer.getReadPointer (1), buffer.getNumSamples());
}

void CorvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    // Output channels beyond the inputs are zeroed before anything reads them.
    for (int c = getTotalNumInputChannels(); c < getTotalNumOutputChannels(); ++c)
        buffer.clear (c, 0, buffer.getNumSamples());

    const int numChannels = buffer.getNumChannels();
    // An empty block returns before metering, so the meters keep their last values.
    if (numChannels <= 0 || buffer.getNumSamples() <= 0)
        return;

    // Grows the buffers on the audio thread if the host sends more channels than were prepared.
    if (equaliser.getNumChannels() < numChannels)
        resizeChannelBuffers (numChannels);

    // One read of the parameters decides the whole block.
    const auto settings = readBlockSettings();
    updateDsp (settings);

    corvane::LevelMeasurement input;
    measureInput (buffer, input);

    const bool feedScope = settings.imgEnabled;

    // The input measurement stands for the output only at zero latency; a delayed block holds
    // earlier samples than its input.
    if (settings.bypass || ! isActive (settings))
    {
        // Gain reductions are zeroed so the meters do not show a reduction that no stage is
        // applying.
        compGainReductionDb.exchange (0.0f);
        limiterGainReductionDb.exchange (0.0f);
        delayBlock (buffer);
        finishBlock (buffer, feedScope, latencyInUse.load() == 0 ? &input : nullptr);
        return;
    }

    // Input gain first, then the equaliser; the rest of the chain runs only when no solo monitor
    // took the block.
    applyInputGain (buffer);
    if (runEqualiserOrSolo (buffer, settings, feedScope))
        runChain (buffer, settings, feedScope);
}

void CorvaneAudioProcessor::measureInput (const juce::AudioBuffer<float>& buffer, corvane::LevelMeasurement& all) noexcept
{
    // Input meters on the unprocessed block; the right meters repeat channel 0 of a mono block.
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    // With a mono block, right is the same measurement as left, and the combined measurement adds
    // it only once.
    const auto left = corvane::measureSamples (buffer.getReadPointer (0), numSamples);
    const auto right = numChannels > 1 ? corvane::measureSamples (buffer.getReadPointer (1), numSamples) : left;
    all = left;
    if (numChannels > 1)
        all.add (right);
    for (int c = 2; c < numChannels; ++c)
        all.add (corvane::measureSamples (buffer.getReadPointer (c), numSamples));
    corvane::updateMeter (all, inputPeak, inputRms);
    corvane::updateMeter (left, inputLeftPeak, inputLeftRms);
    corvane::updateMeter (right, inputRightPeak, inputRightRms);
}

bool CorvaneAudioProcessor::runEqualiserOrSolo (juce::AudioBuffer<float>& buffer, const BlockSettings& s, bool feedScope) noexcept
{
    // Returns false when the equaliser's solo monitor ends the block's chain.
    auto* const* data = buffer.getArrayOfWritePointers();
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    const bool eqEnabled = s.eqEnabled;
    const int soloBand = s.eqSoloBand;
    // Solo needs the equaliser enabled, solo on, the soloed band on, and the equaliser reporting
    // its solo path ready; otherwise the full chain runs.
    const bool solo = eqEnabled && s.eqSoloOn && eqBands[(size_t) soloBand].on && equaliser.isSoloReady();

    if (solo)
    {
        // The solo output skips the compressor, saturation, imager and limiter, yet it is still
        // delayed so timing matches the reported latency.
        equaliser.processSolo (data, numChannels, numSamples, eqBands[(size_t) soloBand].stereoMode);
        compGainReductionDb.exchange (0.0f);
        limiterGainReductionDb.exchange (0.0f);
        delayBlock (buffer);
        finishBlock (buffer, feedScope, nullptr);
        return false;
    }

    if (eqEnabled)
        equaliser.process (data, numChannels, numSamples, eqBands);
    return true;
}

void CorvaneAudioProcessor::runChain (juce::AudioBuffer<float>& buffer, const BlockSettings& s, bool feedScope) noexcept
{
    auto* const* data = buffer.getArrayOfWritePointers();
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();

    // Glue compressor and peak clipper.
    const bool compEnabled = s.compEnabled;
    // The parameters and the cached coefficients from updateDsp are combined into one settings
    // value per block.
    const auto compSettings = corvane::GlueCompressor::makeSettings ({ .enabled = compEnabled,
                                                                       .compressorIn = s.compIn,
                                                                       .threshold = s.compThreshold,
                                                                       .ratio = s.compRatio,
                                                                       .range = s.compRange,
                                                                       .makeup = s.compMakeup,
                                                                       .mix = s.compMix,
                                                                       .release = s.compRelease,
                                                                       .attackCoefficient = derived.compAttackCoef,
                                                                       .releaseCoefficient = derived.compReleaseCoef,
                                                                       .sidechainCoefficient = derived.sidechainHighPassCoef,
                                                                       .sampleRate = currentSampleRate });
    // The compressor runs even when disabled, since enabled travels in its settings. Its lowest
    // gain is published at the end of the block.
    const float lowestCompGainDb = compressor.process (data, numChannels, numSamples, compSettings);
    if (compEnabled && s.compPeakClip)
        corvane::PeakClipper::process (data, numChannels, numSamples);

    if (s.satEnabled)
        saturation.process (data, numChannels, numSamples, currentSaturationSettings());

    // The imager needs two channels and the image module enabled, which is what feedScope holds.
    if (numChannels >= 2 && feedScope)
    {
        const auto imagerSettings = corvane::StereoImager::makeSettings ({ .trim = s.imageTrim,
                                                                           .stereoize = s.imageStereoize,
                                                                           .crossovers = s.imageCross,
                                                                           .widths = s.imageWidth,
                                                                           .soloOn = s.imageSoloOn,
                                                                           .soloBand = s.imageSoloBand,
                                                                           .sampleRate = currentSampleRate });
        imager.process (data[0], data[1], numSamples, imagerSettings);
    }

    // The lookahead passed here is latencyInUse + 1, the same length delayBlock uses.
    const auto limiterSettings = corvane::LookaheadLimiter::makeSettings ({ .enabled = s.limEnabled,
                                                                            .gain = s.limiterGain,
                                                                            .ceiling = s.ceiling,
                                                                            .transientLink = s.limiterLinkTransients,
                                                                            .releaseLink = s.limiterLinkRelease,
                                                                            .release = s.limiterRelease,
                                                                            .style = s.limiterStyle,
                                                                            .lookaheadSamples = latencyInUse.load() + 1,
                                                                            .attackCoefficient = derived.limiterAttackCoef,
                                                                            .releaseCoefficient = derived.limiterReleaseCoef,
                                                                            .sampleRate = currentSampleRate });
    // The limiter's return value is published as its gain reduction for the meter.
    limiterGainReductionDb.exchange (limiter.process (data[0], numChannels > 1 ? data[1] : nullptr, numSamples, limiterSettings));

    applyOutputGain (buffer, s.output);

    // The compressor's reduction is published only after the whole chain has run.
    compGainReductionDb.exchange (lowestCompGainDb);
    finishBlock (buffer, feedScope, nullptr);
}

void CorvaneAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Host bypass still delays the audio, so the latency reported to the host stays true while
    // bypassed.
    for (int c = getTotalNumInputChannels(); c < getTotalNumOutputChannels(); ++c)
        buffer.clear (c, 0, buffer.getNumSamples());

    juce::ScopedNoDenormals noDenormals;
    if (buffer.getNumChannels() > 0 && buffer.getNumSamples() > 0)
        delayBlock (buffer);
}

//==============================================================================
int CorvaneAudioProcessor::copyScopeHistory (float* left, float* right, int maxSamples) const noexcept
{
    return scope.copy (left, right, maxSamples);
}

float CorvaneAudioProcessor::getInputPeakDb() const noexcept
{
    return corvane::gainToDb (inputPeak.load());
}
float CorvaneAudioProcessor::getInputLeftPeakDb() const noexcept
{
    return corvane::gainToDb (inputLeftPeak.load());
}
float CorvaneAudioProcessor::getInputRightPeakDb() const noexcept
{
    return corvane::gainToDb (inputRightPeak.load());
}
float CorvaneAudioProcessor::getInputLeftRmsDb() const noexcept
{
    return corvane::gainToDb (inputLeftRms.load());
}
float CorvaneAudioProcessor::getInputRightRmsDb() const noexcept
{
    return corvane::gainToDb (inputRightRms.load());
}
float CorvaneAudioProcessor::getOutputPeakDb() const noexcept
{
    return corvane::gainToDb (outputPeak.load());
}
float CorvaneAudioProcessor::getOutputRmsDb() const noexcept
{
    return corvane::gainToDb (outputRms.load());
}
float CorvaneAudioProcessor::getCompGainReductionDb() const noexcept
{
    return compGainReductionDb.load();
}
float CorvaneAudioProcessor::getLimiterGainReductionDb() const noexcept
{
    return limiterGainReductionDb.load();
}
float CorvaneAudioProcessor::getLoudnessLufs() const noexcept
{
    return liveAnalysis.loudnessLufs.load();
}
float CorvaneAudioProcessor::getStereoWidthPercent() const noexcept
{
    return liveAnalysis.widthPercent.load();
}
float CorvaneAudioProcessor::getCorrelation() const noexcept
{
    return liveAnalysis.correlation.load();
}

int CorvaneAudioProcessor::getTargetIndex() const
{
    return handles.of<params::target>().get();
}

juce::String CorvaneAudioProcessor::getTargetDescription() const
{
    return corvane::targetDescription (getTargetIndex());
}

//==============================================================================
namespace
{
// A band index held to the family's bands.
size_t clampBand (int band, const params::Band& family)
{
    // Example: −3 becomes band 0, and count + 5 becomes the last band.
    return (size_t) std::clamp (band, 0, family.count - 1);
}
} // namespace

bool CorvaneAudioProcessor::isEqBandOn (int band) const
{
    return handles.of<params::eqBand::on>()[clampBand (band, params::eqBands)].get();
}

int CorvaneAudioProcessor::getEqBandType (int band) const
{
    return handles.of<params::eqBand::type>()[clampBand (band, params::eqBands)].get();
}

int CorvaneAudioProcessor::getEqBandSlope (int band) const
{
    return handles.of<params::eqBand::slope>()[clampBand (band, params::eqBands)].get();
}

int CorvaneAudioProcessor::getEqBandStereoMode (int band) const
{
    return handles.of<params::eqBand::stereo>()[clampBand (band, params::eqBands)].get();
}

float CorvaneAudioProcessor::getEqBandFreq (int band) const
{
    return handles.of<params::eqBand::freq>()[clampBand (band, params::eqBands)].get();
}

float CorvaneAudioProcessor::getEqBandGain (int band) const
{
    return handles.of<params::eqBand::gain>()[clampBand (band, params::eqBands)].get();
}

float CorvaneAudioProcessor::getEqBandQ (int band) const
{
    return handles.of<params::eqBand::q>()[clampBand (band, params::eqBands)].get();
}

// Unlike readEqBands, every field of every band is read, including bands that are off.
corvane::EqBandArray CorvaneAudioProcessor::getEqBandSettings() const
{
    corvane::EqBandArray bands;
    for (int b = 0; b < (int) bands.size(); ++b)
    {
        auto& band = bands[(size_t) b];
        band.on = isEqBandOn (b);
        band.type = getEqBandType (b);
        band.slope = getEqBandSlope (b);
        band.stereoMode = getEqBandStereoMode (b);
        band.frequencyHz = getEqBandFreq (b);
        band.gainDb = getEqBandGain (b);
        band.q = getEqBandQ (b);
    }
    return bands;
}

float CorvaneAudioProcessor::getEqResponseDb (float frequencyHz) const
{
    // The response getters use the published rate because the editor calls them off the audio
    // thread.
    return corvane::Equaliser::responseDb (getEqBandSettings(), frequencyHz, publishedSampleRate.load());
}

void CorvaneAudioProcessor::getEqResponseCurveDb (const float* frequenciesHz, float* responsesDb, int count) const
{
    corvane::Equaliser::responseCurveDb (getEqBandSettings(), frequenciesHz, responsesDb, count, publishedSampleRate.load());
}

// A list has no entry for the index: the field's default.
juce::String CorvaneAudioProcessor::getEqTypeName (int index)
{
    return params::eqBand::type.field.textOrDefault (index);
}

juce::String CorvaneAudioProcessor::getEqSlopeName (int index)
{
    return params::eqBand::slope.field.textOrDefault (index);
}

juce::String CorvaneAudioProcessor::getStereoModeName (int mode)
{
    return params::eqBand::stereo.field.textOrDefault (mode);
}

corvane::BiquadSection CorvaneAudioProcessor::designBiquad (int shape, float frequencyHz, float gainDb, float q, double sampleRate) noexcept
{
    return corvane::designBiquad (shape, frequencyHz, gainDb, q, sampleRate);
}

int CorvaneAudioProcessor::eqSlopeStageCount (int slope) noexcept
{
    return corvane::eqSlopeStageCount (slope);
}
float CorvaneAudioProcessor::butterworthQ (int section, int sections) noexcept
{
    return corvane::butterworthQ (section, sections);
}

//==============================================================================
int CorvaneAudioProcessor::getSatBandCount() const
{
    return handles.of<params::satBandCount>().get();
}

float CorvaneAudioProcessor::getSatCrossoverFreq (bool second) const
{
    return (second ? handles.of<params::satCross2>() : handles.of<params::satCross1>()).get();
}

namespace
{
// The value of a saturation band's field, or the field's default for an index outside the bands.
template <typename Handle, typename Declaration>
auto satBandValue (const std::array<Handle, (size_t) params::satBands.count>& bands, const params::BandField<Declaration>& field, int bandIndex)
{
    // An index outside the bands returns the field's default instead of reading the array.
    if (! juce::isPositiveAndBelow (bandIndex, params::satBands.count))
        return field.field.defaultValue;
    return bands[(size_t) bandIndex].get();
}
} // namespace

int CorvaneAudioProcessor::getSatBandStyle (int bandIndex) const
{
    return satBandValue (handles.of<params::satBand::style>(), params::satBand::style, bandIndex);
}

float CorvaneAudioProcessor::getSatBandDrive (int bandIndex) const
{
    return satBandValue (handles.of<params::satBand::drive>(), params::satBand::drive, bandIndex);
}

float CorvaneAudioProcessor::getSatBandLevel (int bandIndex) const
{
    return satBandValue (handles.of<params::satBand::level>(), params::satBand::level, bandIndex);
}

juce::String CorvaneAudioProcessor::getSatSlopeName (int index)
{
    return params::satSlope.clampedText (index);
}

int CorvaneAudioProcessor::satSlopeOrder (int slopeIndex) noexcept
{
    return corvane::MultibandSaturation::satSlopeOrder (slopeIndex);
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

// A single fixed program; program changes and names are ignored.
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
    // Restoring state is given the handles as well as the tree; saving needs only the tree.
    corvane::readCorvaneState (parameters, handles, data, sizeInBytes);
}

bool CorvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Only layouts where the mono or stereo buses match are accepted.
    return veldra::isMatchedMonoOrStereoLayout (layouts);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CorvaneAudioProcessor();
}
