/*
 * Runs the listening pass behind the magic button and turns what it measured into settings.
 * start() only publishes a target length and bumps a pass number. Each accumulate() first calls
 * takeRestartRequest(), which zeroes the sums and adopts the target whenever it sees a new number,
 * then folds the block into level, peak, band and stereo sums. When accumulate() reports the pass
 * full, the settings from decide() are written, and finishPass() then flips the flags unless
 * another start came in meanwhile.
 */
#include "MagicAnalysis.h"

#include "DspPrimitives.h"

#include <cmath>

MagicAnalysis::MagicAnalysis()
{
    // The filter weights are usable before any host prepare arrives.
    prepare (44100.0);
}

void MagicAnalysis::start (double sampleRate) noexcept
{
    // At 48000 Hz the pass is 144000 samples. The target is stored before the pass number is
    // bumped, so an audio thread that sees the new number also reads its target.
    requestedTargetSamples.store ((int) (sampleRate * 3.0));
    requestedPass.fetch_add (1);
    // The flags change at once, so the status line reads LISTENING straight after the click,
    // before the audio thread takes the request.
    magicListening.exchange (true);
    magicApplied.exchange (false);
}

juce::String MagicAnalysis::getStatusText() const
{
    if (magicListening.load())
        return "LISTENING...";
    if (magicApplied.load())
        return "MAGIC APPLIED";
    return "CLICK MAGIC WHILE VOCAL PLAYS";
}

void MagicAnalysis::prepare (double sampleRate) noexcept
{
    // A rate of zero or below falls back to 44100 Hz so that the weights stay usable.
    const auto rate = (float) (sampleRate > 0.0 ? sampleRate : 44100.0);
    inputWeight220 = veldra::dsp::onePoleInputWeight (veldra::dsp::radiansPerSecond (220.0f), rate);
    inputWeight4500 = veldra::dsp::onePoleInputWeight (veldra::dsp::radiansPerSecond (4500.0f), rate);
    magicLow220 = 0.0f;
    magicLow4500 = 0.0f;
}

void MagicAnalysis::resetMagicAccumulators() noexcept
{
    magicSampleCount = 0;
    magicSumAbs = magicSumSquares = magicPeak = 0.0;
    magicLowEnergy = magicMidEnergy = magicHighEnergy = 0.0;
    magicSideEnergy = magicCentreEnergy = 0.0;
    magicLow220 = 0.0f;
    magicLow4500 = 0.0f;
}

void MagicAnalysis::takeRestartRequest() noexcept
{
    const auto pass = requestedPass.load();
    // Only equality is compared, so the pass number may wrap around.
    if (pass == passInProgress)
        return;

    passInProgress = pass;
    resetMagicAccumulators();
    magicTargetSamples = requestedTargetSamples.load();

    // Should the previous pass have finished between this start's request and its
    // flags, the start still holds.
    magicListening.exchange (true);
    magicApplied.exchange (false);
}

bool MagicAnalysis::accumulate (const juce::AudioBuffer<float>& buffer, int numSamples, int numInputChannels) noexcept
{
    takeRestartRequest();

    if (! magicListening.load())
        return false;

    // At most two channels are read. With one channel the right pointer reads the left channel
    // too, and the mid is the left sample.
    const int channels = juce::jmin (numInputChannels, 2, buffer.getNumChannels());
    numSamples = juce::jmin (numSamples, buffer.getNumSamples());
    if (channels <= 0 || numSamples <= 0)
        return false;

    const float* left = buffer.getReadPointer (0);
    const float* right = buffer.getReadPointer (channels > 1 ? 1 : 0);

    for (int i = 0; i < numSamples; ++i)
    {
        // A sample that is not a finite number counts as silence.
        const float l = veldra::dsp::finiteOrZero (left[i]);
        const float r = veldra::dsp::finiteOrZero (right[i]);
        // The mean is checked again because two large finite samples can sum to infinity.
        const float m = channels > 1 ? veldra::dsp::finiteOrZero ((l + r) / 2.0f) : l;

        const float magnitude = std::abs (m);
        magicSumAbs += magnitude;
        magicSumSquares += m * m;
        magicPeak = juce::jmax (magicPeak, (double) magnitude);

        // Two low-passes split the mid into three bands: lo below the 220 Hz filter, hi minus lo
        // between the two filters, and m minus hi above the 4500 Hz filter.
        const float lo = veldra::dsp::onePoleLowpassStep (m, magicLow220, inputWeight220);
        const float hi = veldra::dsp::onePoleLowpassStep (m, magicLow4500, inputWeight4500);
        magicLowEnergy += lo * lo;
        magicMidEnergy += (hi - lo) * (hi - lo);
        magicHighEnergy += (m - hi) * (m - hi);

        // Mono input adds no centre or side energy, so its side share is 0 and width gets its
        // highest setting, 46.
        if (channels > 1)
        {
            const float centre = (l + r) * 0.5f;
            const float side = (l - r) * 0.5f;
            magicCentreEnergy += centre * centre;
            magicSideEnergy += side * side;
        }

        // The sample that reaches the target is counted. A target of zero or less ends the pass
        // after its first sample.
        if (++magicSampleCount >= magicTargetSamples)
            return true;
    }
    return false;
}

MagicAnalysis::Decision MagicAnalysis::decide() const noexcept
{
    // An empty pass divides by 1 instead of 0.
    const double count = (double) juce::jmax (magicSampleCount, 1);

    // Sums can overflow to infinity on absurd input; every value below stays finite.
    const auto finiteOr0 = [] (double v)
    { return std::isfinite (v) ? v : 0.0; };
    const auto mean = (float) finiteOr0 (magicSumAbs / count);
    const auto rms = (float) std::sqrt (magicSumSquares / count);
    // A full-scale sine has a crest of about 1.41, below 2.6, so polish becomes 25. Input whose
    // peak is over five times its RMS gets 53.
    const float crest = (float) magicPeak / juce::jmax (rms, 0.0001f);

    // The tiny term keeps silence from dividing 0 by 0. All shares are then 0, which gives air 52,
    // sat 16 and width 46.
    const double energy = magicLowEnergy + magicMidEnergy + magicHighEnergy + 0.000001;
    const double highShare = magicHighEnergy / energy;
    const double lowShare = magicLowEnergy / energy;
    const double sideShare = magicSideEnergy / (magicCentreEnergy + magicSideEnergy + 0.000001);

    namespace param = sorrel::param;
    Decision d;
    d.of<param::polish>() = crest > 5.0f ? 53.0f : (crest < 2.6f ? 25.0f : 35.0f);
    d.of<param::air>() = highShare < 0.11 ? 52.0f : (highShare > 0.24 ? 14.0f : 28.0f);
    d.of<param::sat>() = lowShare > 0.34 ? 4.0f : 16.0f;
    d.of<param::width>() = sideShare < 0.045 ? 46.0f : (sideShare > 0.14 ? 12.0f : 24.0f);
    // Quieter input gets more delay and reverb. A mean of 0.05 gives 12 + 0.04 × 90 = 15.6 delay
    // and 16 + 0.05 × 100 = 21 reverb. A mean of 0.09 or more leaves delay at 12, and 0.1 or more
    // leaves reverb at 16.
    d.of<param::delay>() = 12.0f + juce::jlimit (0.0f, 10.0f, (0.09f - mean) * 90.0f);
    d.of<param::feedback>() = 20.0f;
    d.of<param::reverb>() = 16.0f + juce::jlimit (0.0f, 12.0f, (0.1f - mean) * 100.0f);
    d.of<param::reverbSize>() = 52.0f;
    // Below a mean of 0.035 the output is raised 2 dB, above 0.16 it is lowered 1.5 dB, and in
    // between it stays at 0.
    d.of<param::output>() = mean < 0.035f ? 2.0f : (mean > 0.16f ? -1.5f : 0.0f);
    d.of<param::delayTime>() = 10;
    d.of<param::delayMode>() = 1;
    // The band's edges keep their defaults, the whole range, and are written so.
    return d;
}

void MagicAnalysis::finishPass() noexcept
{
    // A start that came in while the settings were written begins a new pass in
    // the next block instead.
    if (requestedPass.load() != passInProgress)
        return;

    magicListening.exchange (false);
    magicApplied.exchange (true);
}
