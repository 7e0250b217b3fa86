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

namespace
{
bool isOn (float value) noexcept
{
    return value > 0.5f;
}
} // namespace

CorvaneAudioProcessor::CorvaneAudioProcessor()
    : AudioProcessor (veldra::stereoEffectBuses())
    , parameters (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    scope.clear();
    limiter.reset();
    imager.reset();
    parameters.addParameterListener (corvane::params::limiterLookahead.id, this);
    updateLatency();
    startTimerHz (30);

    veldra::recordThisPluginInRegistry();
}

CorvaneAudioProcessor::~CorvaneAudioProcessor()
{
    parameters.removeParameterListener (corvane::params::limiterLookahead.id, this);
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
    publishedSampleRate.store (sampleRate);
    currentBlockSize = maximumExpectedSamplesPerBlock;

    resizeChannelBuffers (std::max (getTotalNumOutputChannels(), 1));
    imager.reset();
    limiter.reset();
    limiterGainReductionDb.store (0.0f);
    liveAnalysis.prepare (sampleRate);
    spectrumAnalyser.reset();
    scope.clear();

    inputGainSmoother.reset ((int) std::floor (0.03 * sampleRate));
    inputGainSmoother.setCurrentAndTargetValue (1.0f);

    updateDspFromParameters();
    updateLatency();
}

void CorvaneAudioProcessor::updateLatency()
{
    const int lookahead = corvane::LookaheadLimiter::lookaheadSamplesFor (read (values.limiterLookahead), publishedSampleRate.load());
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
    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
        updateLatency();
    else
        latencyNeedsReport.store (true);
}

void CorvaneAudioProcessor::timerCallback()
{
    if (latencyNeedsReport.exchange (false))
        updateLatency();
}

void CorvaneAudioProcessor::releaseResources() {}

void CorvaneAudioProcessor::resizeChannelBuffers (int numChannels)
{
    numChannels = std::max (numChannels, 0);
    equaliser.prepare (numChannels);
    saturation.prepare (numChannels);
    compressor.prepare (numChannels);
}

//==============================================================================
float CorvaneAudioProcessor::readRawParameter (const juce::String& id) const
{
    if (auto* value = parameters.getRawParameterValue (id))
        return value->load (std::memory_order_relaxed);
    return 0.0f;
}

int CorvaneAudioProcessor::roundToIndex (float value, int largest) noexcept
{
    return corvane::roundToIndex (value, largest);
}

float CorvaneAudioProcessor::rmsFromSumOfSquares (double sumOfSquares, int count) noexcept
{
    return corvane::rmsFromSumOfSquares (sumOfSquares, count);
}

corvane::EqBandArray CorvaneAudioProcessor::readEqBands() const noexcept
{
    corvane::EqBandArray bands;
    for (size_t b = 0; b < bands.size(); ++b)
    {
        const auto& p = values.eq[b];
        auto& band = bands[b];
        band.on = read (p.on) >= 0.5f;
        if (! band.on)
            continue; // nothing of a band that is off is used
        band.type = corvane::roundHalfAwayFromZero (read (p.type));
        band.slope = corvane::roundHalfAwayFromZero (read (p.slope));
        band.stereoMode = corvane::roundHalfAwayFromZero (read (p.stereo));
        band.frequencyHz = read (p.freq);
        band.gainDb = read (p.gain);
        band.q = read (p.q);
    }
    return bands;
}

bool CorvaneAudioProcessor::hasActiveEqBand() const noexcept
{
    for (const auto& p : values.eq)
    {
        if (! (read (p.on) >= 0.5f))
            continue;
        switch (corvane::roundHalfAwayFromZero (read (p.type)))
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
                if (std::abs (read (p.gain)) >= 0.0001f)
                    return true;
                break;
            default:
                break;
        }
    }
    return false;
}

bool CorvaneAudioProcessor::isSaturationActive() const noexcept
{
    for (const auto& band : values.sat)
        if (read (band.drive) > 0.001f || std::abs (read (band.level)) > 0.001f)
            return true;
    if (std::abs (read (values.satOutput)) > 0.001f)
        return true;

    // Feedback, tone and dynamics change the signal even without drive.
    const int bandCount = juce::jlimit (1, 3, (int) read (values.satBandCount));
    for (int b = 0; b < bandCount; ++b)
    {
        const auto& band = values.sat[(size_t) b];
        if (read (band.feedback) > 0.001f || std::abs (read (band.dynamics)) > 0.0001f
            || std::abs (read (band.bass)) > 0.001f || std::abs (read (band.mid)) > 0.001f
            || std::abs (read (band.treble)) > 0.001f || std::abs (read (band.presence)) > 0.001f)
            return true;
    }
    return false;
}

CorvaneAudioProcessor::BlockSettings CorvaneAudioProcessor::readBlockSettings() const noexcept
{
    const auto& v = values;
    return {
        .input = read (v.input),
        .output = read (v.output),
        .ceiling = read (v.ceiling),
        .bypass = read (v.bypass),
        .eqEnabled = read (v.eqEnabled),
        .compEnabled = read (v.compEnabled),
        .satEnabled = read (v.satEnabled),
        .imgEnabled = read (v.imgEnabled),
        .limEnabled = read (v.limEnabled),
        .eqSoloOn = read (v.eqSoloOn),
        .eqSoloBand = read (v.eqSoloBand),
        .compIn = read (v.compIn),
        .compPeakClip = read (v.compPeakClip),
        .compThreshold = read (v.compThreshold),
        .compRange = read (v.compRange),
        .compMakeup = read (v.compMakeup),
        .compAttack = read (v.compAttack),
        .compRatio = read (v.compRatio),
        .compRelease = read (v.compRelease),
        .compMix = read (v.compMix),
        .compSidechainHP = read (v.compSidechainHP),
        .imageStereoize = read (v.imageStereoize),
        .imageTrim = read (v.imageTrim),
        .imageSoloOn = read (v.imageSoloOn),
        .imageSoloBand = read (v.imageSoloBand),
        .imageCross = { read (v.imageCross1), read (v.imageCross2), read (v.imageCross3) },
        .imageWidth = { read (v.imageWidth[0]), read (v.imageWidth[1]), read (v.imageWidth[2]), read (v.imageWidth[3]) },
        .limiterGain = read (v.limiterGain),
        .limiterLookahead = read (v.limiterLookahead),
        .limiterAttack = read (v.limiterAttack),
        .limiterRelease = read (v.limiterRelease),
        .limiterLinkTransients = read (v.limiterLinkTransients),
        .limiterLinkRelease = read (v.limiterLinkRelease),
        .limiterStyle = read (v.limiterStyle),
    };
}

bool CorvaneAudioProcessor::hasActiveProcessing() const noexcept
{
    return isActive (readBlockSettings());
}

bool CorvaneAudioProcessor::isActive (const BlockSettings& s) const noexcept
{
    if (std::abs (s.input) > 0.0001f || std::abs (s.output) > 0.0001f)
        return true;

    if (isOn (s.eqEnabled))
    {
        if (hasActiveEqBand())
            return true;
        if (isOn (s.eqSoloOn) && isEqBandOn (roundToIndex (s.eqSoloBand, 11)))
            return true;
    }

    if (isOn (s.compEnabled))
    {
        if (isOn (s.compIn) && s.compMix > 0.0001f)
            return true;
        if (isOn (s.compPeakClip))
            return true;
    }

    if (isOn (s.satEnabled) && isSaturationActive())
        return true;

    if (isOn (s.imgEnabled))
    {
        for (float width : s.imageWidth)
            if (std::abs (width) > 0.0001f)
                return true;
        if (s.imageStereoize > 0.0001f || isOn (s.imageSoloOn) || std::abs (s.imageTrim) > 0.0001f)
            return true;
    }

    return isOn (s.limEnabled) && (s.limiterGain > 0.0001f || s.ceiling < -0.0001f);
}

void CorvaneAudioProcessor::updateEqBandFilters (const BlockSettings& s)
{
    const int wanted = std::max (1, getTotalNumOutputChannels());
    if (equaliser.getNumChannels() < wanted)
        resizeChannelBuffers (wanted);

    equaliser.updateDesigns (eqBands, roundToIndex (s.eqSoloBand, 11), currentSampleRate, isOn (s.eqSoloOn));
}

void CorvaneAudioProcessor::updateDspFromParameters()
{
    updateDsp (readBlockSettings());
}

void CorvaneAudioProcessor::updateDsp (const BlockSettings& s)
{
    const double fs = currentSampleRate;

    inputGainSmoother.setTargetValue (corvane::dbToGain (s.input));

    // The designs follow the parameters whenever the equaliser may run, so a
    // band brought back to 0 dB never keeps sounding with its old design.
    eqBands = readEqBands();
    if (isOn (s.eqEnabled))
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
    if (inputs == derivedInputs)
        return;
    derivedInputs = inputs;

    const auto coefficient = [fs] (double milliseconds)
    { return corvane::smoothingCoefficient (fs, milliseconds * 0.001); };

    const float attackMs = std::max (corvane::GlueCompressor::attackMsForIndex (roundToIndex (inputs.compAttack, 6)), 0.01f);
    derived.compAttackCoef = coefficient (attackMs);

    const float releaseMs = std::max (corvane::GlueCompressor::releaseMsForIndex (roundToIndex (inputs.compRelease, 6)), 20.0f);
    derived.compReleaseCoef = coefficient (releaseMs);

    const float sidechainHz = inputs.sidechainHz;
    derived.sidechainHighPassCoef = sidechainHz > 5.0f ? corvane::GlueCompressor::highPassCoefficient (sidechainHz, fs) : 0.0f;

    derived.lookaheadSamples = corvane::LookaheadLimiter::lookaheadSamplesFor (inputs.lookaheadMs, fs);

    const float attack = juce::jlimit (0.0f, 10000.0f, inputs.limiterAttack);
    derived.limiterAttackCoef = coefficient (juce::jlimit (0.05, 250.0, attack * 0.08 + 0.2));

    const float release = inputs.limiterRelease;
    derived.limiterReleaseCoef = coefficient (release < 1.0f ? 1.0 : std::min ((double) release, 10000.0));
}

const corvane::MultibandSaturation::Settings& CorvaneAudioProcessor::currentSaturationSettings() noexcept
{
    // Derived again only when a saturation parameter or the sample rate moved;
    // the result is the same as deriving it every block.
    std::array<float, saturationInputCount> inputs;
    size_t i = 0;
    for (auto* v : { values.satOutput, values.satBandCount, values.satCross1, values.satCross2, values.satSlope })
        inputs[i++] = read (v);
    for (const auto& band : values.sat)
        for (auto* v : { band.style, band.drive, band.mix, band.level, band.feedback, band.feedbackFreq, band.dynamics, band.bass, band.mid, band.treble, band.presence })
            inputs[i++] = read (v);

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
    const double fs = currentSampleRate;
    corvane::MultibandSaturation::Settings s;
    s.bandCount = jlimit (1, 3, (int) read (values.satBandCount));
    s.outputGain = corvane::dbToGain (jlimit (-6.0f, 6.0f, read (values.satOutput)));
    s.crossover1Coefficient = corvane::onePoleCoefficient (jlimit (40.0f, 4000.0f, read (values.satCross1)), fs);
    s.crossover2Coefficient = corvane::onePoleCoefficient (jlimit (1000.0f, 18000.0f, read (values.satCross2)), fs);
    s.sections = corvane::MultibandSaturation::satSlopeOrder (roundToIndex (read (values.satSlope), 3));
    s.coefficients.tape = corvane::onePoleCoefficient (3500.0f, fs);
    s.coefficients.tone250 = corvane::onePoleCoefficient (250.0f, fs);
    s.coefficients.tone2500 = corvane::onePoleCoefficient (2500.0f, fs);
    s.coefficients.tone6000 = corvane::onePoleCoefficient (6000.0f, fs);

    const auto toneGain = [] (float db)
    { return corvane::dbToGain (juce::jlimit (-12.0f, 12.0f, db)); };
    for (size_t b = 0; b < 3; ++b)
    {
        const auto& p = values.sat[b];
        auto& band = s.bands[b];
        band.style = jlimit (0, 5, (int) read (p.style));
        band.drive = jlimit (0.0f, 1.0f, read (p.drive) / 100.0f);
        band.mix = jlimit (0.0f, 1.0f, read (p.mix) / 100.0f);
        band.levelGain = toneGain (read (p.level));
        band.feedbackAmount = jlimit (0.0f, 0.95f, read (p.feedback) / 100.0f);
        band.feedbackFreq = jlimit (20.0f, 20000.0f, read (p.feedbackFreq));
        band.dynamics = jlimit (-1.0f, 1.0f, read (p.dynamics));
        band.bassGain = toneGain (read (p.bass));
        band.midGain = toneGain (read (p.mid));
        band.trebleGain = toneGain (read (p.treble));
        band.presenceGain = toneGain (read (p.presence));
        band.feedbackCoefficient = corvane::onePoleCoefficient (band.feedbackFreq, fs);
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
    const float g = corvane::dbToGain (outputDb);
    if (std::abs (g - 1.0f) > 0.0001f)
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            juce::FloatVectorOperations::multiply (buffer.getWritePointer (c), g, buffer.getNumSamples());
}

void CorvaneAudioProcessor::finishBlock (juce::AudioBuffer<float>& buffer, bool feedScope, const corvane::LevelMeasurement* untouched)
{
    corvane::LevelMeasurement output;
    if (untouched != nullptr)
        output = *untouched;
    else
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            output.add (corvane::measureSamples (buffer.getReadPointer (c), buffer.getNumSamples()));
    corvane::updateMeter (output, outputPeak, outputRms);

    analyseLiveBlock (buffer);

    if (feedScope)
        pushScopeHistory (buffer);
    else
        scope.forget();
}

void CorvaneAudioProcessor::delayBlock (juce::AudioBuffer<float>& buffer) noexcept
{
    auto* const* data = buffer.getArrayOfWritePointers();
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

    for (int c = getTotalNumInputChannels(); c < getTotalNumOutputChannels(); ++c)
        buffer.clear (c, 0, buffer.getNumSamples());

    const int numChannels = buffer.getNumChannels();
    if (numChannels <= 0 || buffer.getNumSamples() <= 0)
        return;

    if (equaliser.getNumChannels() < numChannels)
        resizeChannelBuffers (numChannels);

    // One read of the parameters decides the whole block.
    const auto settings = readBlockSettings();
    updateDsp (settings);

    corvane::LevelMeasurement input;
    measureInput (buffer, input);

    const bool feedScope = isOn (settings.imgEnabled);

    if (isOn (settings.bypass) || ! isActive (settings))
    {
        compGainReductionDb.exchange (0.0f);
        limiterGainReductionDb.exchange (0.0f);
        delayBlock (buffer);
        finishBlock (buffer, feedScope, latencyInUse.load() == 0 ? &input : nullptr);
        return;
    }

    applyInputGain (buffer);
    if (runEqualiserOrSolo (buffer, settings, feedScope))
        runChain (buffer, settings, feedScope);
}

void CorvaneAudioProcessor::measureInput (const juce::AudioBuffer<float>& buffer, corvane::LevelMeasurement& all) noexcept
{
    // Input meters on the unprocessed block; the right meters repeat channel 0 of a mono block.
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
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
    const bool eqEnabled = isOn (s.eqEnabled);
    const int soloBand = roundToIndex (s.eqSoloBand, 11);
    const bool solo = eqEnabled && isOn (s.eqSoloOn) && eqBands[(size_t) soloBand].on && equaliser.isSoloReady();

    if (solo)
    {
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
    const bool compEnabled = isOn (s.compEnabled);
    const auto compSettings = corvane::GlueCompressor::makeSettings ({ .enabled = compEnabled,
                                                                       .compressorIn = isOn (s.compIn),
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
    const float lowestCompGainDb = compressor.process (data, numChannels, numSamples, compSettings);
    if (compEnabled && isOn (s.compPeakClip))
        corvane::PeakClipper::process (data, numChannels, numSamples);

    if (isOn (s.satEnabled))
        saturation.process (data, numChannels, numSamples, currentSaturationSettings());

    if (numChannels >= 2 && feedScope)
    {
        const auto imagerSettings = corvane::StereoImager::makeSettings ({ .trim = s.imageTrim,
                                                                           .stereoize = s.imageStereoize,
                                                                           .crossovers = s.imageCross,
                                                                           .widths = s.imageWidth,
                                                                           .soloOn = isOn (s.imageSoloOn),
                                                                           .soloBand = s.imageSoloBand,
                                                                           .sampleRate = currentSampleRate });
        imager.process (data[0], data[1], numSamples, imagerSettings);
    }

    const auto limiterSettings = corvane::LookaheadLimiter::makeSettings ({ .enabled = isOn (s.limEnabled),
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
    limiterGainReductionDb.exchange (limiter.process (data[0], numChannels > 1 ? data[1] : nullptr, numSamples, limiterSettings));

    applyOutputGain (buffer, s.output);

    compGainReductionDb.exchange (lowestCompGainDb);
    finishBlock (buffer, feedScope, nullptr);
}

void CorvaneAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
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
    if (values.target == nullptr)
        return 1;
    return corvane::roundHalfAwayFromZero (values.target->load());
}

juce::String CorvaneAudioProcessor::getTargetDescription() const
{
    return corvane::targetDescription (getTargetIndex());
}

//==============================================================================
namespace
{
int clampBand (int band)
{
    return juce::jlimit (0, 11, band);
}
} // namespace

bool CorvaneAudioProcessor::isEqBandOn (int band) const
{
    auto* v = values.eq[(size_t) clampBand (band)].on;
    return v == nullptr || v->load() >= 0.5f;
}

int CorvaneAudioProcessor::getEqBandType (int band) const
{
    auto* v = values.eq[(size_t) clampBand (band)].type;
    return v == nullptr ? 2 : corvane::roundHalfAwayFromZero (v->load());
}

int CorvaneAudioProcessor::getEqBandSlope (int band) const
{
    auto* v = values.eq[(size_t) clampBand (band)].slope;
    return v == nullptr ? 0 : corvane::roundHalfAwayFromZero (v->load());
}

int CorvaneAudioProcessor::getEqBandStereoMode (int band) const
{
    auto* v = values.eq[(size_t) clampBand (band)].stereo;
    return v == nullptr ? 0 : corvane::roundHalfAwayFromZero (v->load());
}

float CorvaneAudioProcessor::getEqBandFreq (int band) const
{
    auto* v = values.eq[(size_t) clampBand (band)].freq;
    return v == nullptr ? 1000.0f : v->load();
}

float CorvaneAudioProcessor::getEqBandGain (int band) const
{
    auto* v = values.eq[(size_t) clampBand (band)].gain;
    return v == nullptr ? 0.0f : v->load();
}

float CorvaneAudioProcessor::getEqBandQ (int band) const
{
    auto* v = values.eq[(size_t) clampBand (band)].q;
    return v == nullptr ? 1.0f : v->load();
}

corvane::EqBandArray CorvaneAudioProcessor::getEqBandSettings() const
{
    corvane::EqBandArray bands;
    for (int b = 0; b < 12; ++b)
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
    return corvane::Equaliser::responseDb (getEqBandSettings(), frequencyHz, publishedSampleRate.load());
}

void CorvaneAudioProcessor::getEqResponseCurveDb (const float* frequenciesHz, float* responsesDb, int count) const
{
    corvane::Equaliser::responseCurveDb (getEqBandSettings(), frequenciesHz, responsesDb, count, publishedSampleRate.load());
}

// A list has no entry for the index: the field's default.
juce::String CorvaneAudioProcessor::getEqTypeName (int index)
{
    return corvane::params::textOr (corvane::params::eqTypeTexts, index, corvane::params::eqBand::type.field.defaultIndex);
}

juce::String CorvaneAudioProcessor::getEqSlopeName (int index)
{
    return corvane::params::textOr (corvane::params::eqSlopeTexts, index, corvane::params::eqBand::slope.field.defaultIndex);
}

juce::String CorvaneAudioProcessor::getStereoModeName (int mode)
{
    return corvane::params::textOr (corvane::params::eqStereoTexts, mode, corvane::params::eqBand::stereo.field.defaultIndex);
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
    auto* v = values.satBandCount;
    return v == nullptr ? 1 : juce::jlimit (1, 3, (int) v->load());
}

float CorvaneAudioProcessor::getSatCrossoverFreq (bool second) const
{
    auto* v = second ? values.satCross2 : values.satCross1;
    return v == nullptr ? (second ? 4000.0f : 250.0f) : v->load();
}

int CorvaneAudioProcessor::getSatBandStyle (int bandIndex) const
{
    if (! juce::isPositiveAndBelow (bandIndex, 3))
        return 2;
    return juce::jlimit (0, 5, (int) values.sat[(size_t) bandIndex].style->load());
}

float CorvaneAudioProcessor::getSatBandDrive (int bandIndex) const
{
    if (! juce::isPositiveAndBelow (bandIndex, 3))
        return 0.0f;
    return values.sat[(size_t) bandIndex].drive->load();
}

float CorvaneAudioProcessor::getSatBandLevel (int bandIndex) const
{
    if (! juce::isPositiveAndBelow (bandIndex, 3))
        return 0.0f;
    return values.sat[(size_t) bandIndex].level->load();
}

juce::String CorvaneAudioProcessor::getSatSlopeName (int index)
{
    return corvane::params::clampedText (corvane::params::satSlopeTexts, index);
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
    corvane::readCorvaneState (parameters, data, sizeInBytes);
}

bool CorvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return veldra::isMatchedMonoOrStereoLayout (layouts);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CorvaneAudioProcessor();
}
