// The block's chain of CorvaneAudioProcessor: input gain and meters, the
// equaliser or its solo monitor, compressor and clipper, saturation, imager,
// limiter, output gain, the output's meters and the vectorscope.

#include "CorvaneAudioProcessor.h"

#include "DspMath.h"
#include "Metering.h"
#include "PeakClipper.h"

#include <cmath>

void CorvaneAudioProcessor::applyInputGain (juce::AudioBuffer<float>& buffer) noexcept
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    auto* const* data = buffer.getArrayOfWritePointers();

    int n = 0;
    // While the smoother ramps, gain is applied sample by sample; in a 512-sample block whose ramp
    // ends after 100 samples, those 100 are ramped and the other 412 get the target gain in one
    // vector multiply.
    for (; n < numSamples && inputGainSmoother.isSmoothing(); ++n)
    {
        const float g = inputGainSmoother.getNextValue();
        for (int c = 0; c < numChannels; ++c)
            data[c][n] *= g;
    }

    const float g = inputGainSmoother.getTargetValue();
    // A target of exactly 1 skips the multiply for the rest of the block.
    if (n < numSamples && g != 1.0f)
        for (int c = 0; c < numChannels; ++c)
            juce::FloatVectorOperations::multiply (data[c] + n, g, numSamples - n);
}

void CorvaneAudioProcessor::applyOutputGain (juce::AudioBuffer<float>& buffer, float outputDb) noexcept
{
    const float g = corvane::dbToGain (outputDb);
    // Gains within 0.0001 of unity are skipped: 0.0005 dB gives about 1.0000576 and leaves the
    // block unchanged.
    if (std::abs (g - 1.0f) > 0.0001f)
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            juce::FloatVectorOperations::multiply (buffer.getWritePointer (c), g, buffer.getNumSamples());
}

void CorvaneAudioProcessor::finishBlock (juce::AudioBuffer<float>& buffer, bool feedScope, const corvane::LevelMeasurement* untouched)
{
    corvane::LevelMeasurement output;
    // A measurement passed in stands for the output, which saves measuring again when the samples
    // are known to be unchanged.
    if (untouched != nullptr)
        output = *untouched;
    else
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            output.add (corvane::measureSamples (buffer.getReadPointer (c), buffer.getNumSamples()));
    corvane::updateMeter (output, outputPeak, outputRms);

    analyseLiveBlock (buffer);

    // Without the imager the scope history is dropped, so the vectorscope shows no stale picture.
    if (feedScope)
        pushScopeHistory (buffer);
    else
        scope.forget();
}

void CorvaneAudioProcessor::delayBlock (juce::AudioBuffer<float>& buffer) noexcept
{
    auto* const* data = buffer.getArrayOfWritePointers();
    // The block is delayed by latencyInUse + 1 through the limiter's delay line, the same
    // lookahead runChain gives the limiter, so bypass, inactive and solo blocks keep the latency
    // of the full chain; a mono block passes nullptr for the right channel.
    limiter.delayOnly (data[0], buffer.getNumChannels() > 1 ? data[1] : nullptr, buffer.getNumSamples(), latencyInUse.load() + 1);
}

void CorvaneAudioProcessor::pushScopeHistory (const juce::AudioBuffer<float>& buffer) noexcept
{
    // The scope needs a left and a right channel, so mono blocks are never pushed.
    if (buffer.getNumChannels() >= 2 && buffer.getNumSamples() > 0)
        scope.push (buffer.getReadPointer (0), buffer.getReadPointer (1), buffer.getNumSamples());
}

void CorvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    // Output channels with no matching input are cleared before anything reads the buffer.
    for (int c = getTotalNumInputChannels(); c < getTotalNumOutputChannels(); ++c)
        buffer.clear (c, 0, buffer.getNumSamples());

    const int numChannels = buffer.getNumChannels();
    if (numChannels <= 0 || buffer.getNumSamples() <= 0)
        return;

    // The channel buffers grow only when the block has more channels than the equaliser holds.
    if (equaliser.getNumChannels() < numChannels)
        resizeChannelBuffers (numChannels);

    // One read of the parameters decides the whole block.
    const auto settings = readBlockSettings();
    updateDsp (settings);

    corvane::LevelMeasurement input;
    // Input meters are measured before input gain or any other processing.
    measureInput (buffer, input);

    // The imager switch also gates the scope feed and the imager's own processing in runChain.
    const bool feedScope = settings.imgEnabled;

    // Bypassed or inactive blocks report no gain reduction and are only delayed, so the delay line
    // keeps running.
    if (settings.bypass || ! isActive (settings))
    {
        compGainReductionDb.exchange (0.0f);
        limiterGainReductionDb.exchange (0.0f);
        delayBlock (buffer);
        // With zero latency the delayed block equals the input, so the input measurement is reused
        // as the output's.
        finishBlock (buffer, feedScope, latencyInUse.load() == 0 ? &input : nullptr);
        return;
    }

    applyInputGain (buffer);
    // The chain after the equaliser runs only when no band solo ended the block.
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
    // all starts from channel 0 and adds channel 1 and every further channel, so the overall meter
    // covers every channel while the left and right meters cover only the first two.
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
    // A solo needs the equaliser on, solo on, the soloed band switched on and the equaliser ready
    // for it; any other case falls through to normal equalising.
    const bool solo = s.eqEnabled && s.eqSoloOn && eqBands[(size_t) s.eqSoloBand].on && equaliser.isSoloReady();

    if (solo)
    {
        // The soloed band is heard in its own stereo mode.
        equaliser.processSolo (data, numChannels, numSamples, eqBands[(size_t) s.eqSoloBand].stereoMode);
        compGainReductionDb.exchange (0.0f);
        limiterGainReductionDb.exchange (0.0f);
        // The solo output is delayed like bypass and measured afresh, since the equaliser changed
        // it.
        delayBlock (buffer);
        finishBlock (buffer, feedScope, nullptr);
        return false;
    }

    if (s.eqEnabled)
        equaliser.process (data, numChannels, numSamples, eqBands);
    return true;
}

void CorvaneAudioProcessor::runChain (juce::AudioBuffer<float>& buffer, const BlockSettings& s, bool feedScope) noexcept
{
    auto* const* data = buffer.getArrayOfWritePointers();
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();

    // Glue compressor and peak clipper.
    const auto compSettings = corvane::GlueCompressor::makeSettings ({ .enabled = s.compEnabled,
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
    // The compressor's lowest gain for the block is held back and published only after the limiter
    // has run.
    const float lowestCompGainDb = compressor.process (data, numChannels, numSamples, compSettings);
    // The peak clipper runs only when the compressor is enabled and its peak clip is on.
    if (s.compEnabled && s.compPeakClip)
        corvane::PeakClipper::process (data, numChannels, numSamples);

    if (s.satEnabled)
        saturation.process (data, numChannels, numSamples, currentSaturationSettings());

    // The imager needs two channels and runs only when the scope is fed, that is when the imager
    // is enabled.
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
    // A mono block passes nullptr for the right channel, and the limiter's return value becomes
    // the published gain reduction.
    limiterGainReductionDb.exchange (limiter.process (data[0], numChannels > 1 ? data[1] : nullptr, numSamples, limiterSettings));

    // Output gain follows the limiter, so it moves the level after the ceiling.
    applyOutputGain (buffer, s.output);

    compGainReductionDb.exchange (lowestCompGainDb);
    finishBlock (buffer, feedScope, nullptr);
}

void CorvaneAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Host bypass clears the extra outputs and only delays the block, keeping the latency aligned;
    // it updates no meters, analysis or scope.
    for (int c = getTotalNumInputChannels(); c < getTotalNumOutputChannels(); ++c)
        buffer.clear (c, 0, buffer.getNumSamples());

    juce::ScopedNoDenormals noDenormals;
    if (buffer.getNumChannels() > 0 && buffer.getNumSamples() > 0)
        delayBlock (buffer);
}
