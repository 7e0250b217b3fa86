/*
 * Turns one block's parameter values into Settings and then runs the mid/side imager in place over
 * that block. makeSettings clamps and orders the crossovers, maps the widths and works out the
 * stereoize delay and smoothing coefficients. process first lets designCrossovers refresh the
 * three crossover designs, then for each sample forms mid and side, may add the stereoize signal,
 * splits the pair through the SplitTree and recombines it using the widths or the solo band.
 * Filter states, the delay ring and the stereoize state carry over between blocks until reset, or
 * until a block leaves a non-finite state.
 */
#include "StereoImager.h"

#include "DspMath.h"

#include <algorithm>
#include <cmath>

namespace corvane
{
// Widths and crossovers are indexed by the imager's counts, so the parameter tables must have the
// same sizes.
static_assert (params::imageBands.count == StereoImager::numBands && params::imageCrossovers.size() == (size_t) StereoImager::numCrossovers);

StereoImager::Settings StereoImager::makeSettings (const Parameters& p) noexcept
{
    const double sampleRate = p.sampleRate;
    const float cross1 = p.crossovers[0], cross2 = p.crossovers[1], cross3 = p.crossovers[2];
    const auto& widthParameters = p.widths;
    Settings s;
    s.sampleRate = sampleRate;
    s.trim = dbToGain (params::imageTrim.clamp (p.trim));
    // Stereoize is a percentage, so 50 becomes an amount of 0.5.
    s.amount = std::clamp (p.stereoize / 100.0f, 0.0f, 1.0f);

    // The crossovers stay ordered, at least 80 Hz and 160 Hz apart.
    const float c1 = params::imageCross1.clamp (cross1);
    // Each crossover is pushed up to keep its spacing from the one below. If c1 is 500, a cross2
    // of 520 becomes 580, and a cross3 of 600 then becomes 740, provided the parameters' minimums
    // lie below those values.
    const float low2 = std::max (c1 + 80.0f, params::imageCross2.minimum);
    const float c2 = cross2 < low2 ? low2 : std::min (cross2, params::imageCross2.maximum);
    const float low3 = std::max (c2 + 160.0f, params::imageCross3.minimum);
    const float c3 = cross3 < low3 ? low3 : std::min (cross3, params::imageCross3.maximum);
    s.crossoverHz = { c1, c2, c3 };

    s.neutralWidths = true;
    for (size_t k = 0; k < s.width.size(); ++k)
    {
        // A width parameter in percent maps to a side gain: -100 gives 0 (mono), 0 gives 1, 50
        // gives 1.5 and 100 gives 2.
        s.width[k] = std::clamp (1.0f + params::imageBand::width.field.clamp (widthParameters[k]) / 100.0f, 0.0f, 2.0f);
        // The neutral test reads the raw parameter rather than the clamped width.
        if (std::abs (widthParameters[k]) > 0.0001f)
            s.neutralWidths = false;
    }

    s.solo = p.soloOn;
    // The solo band is clamped to 0..3 so that process can index its four-entry band arrays with
    // it.
    s.soloBand = std::clamp (p.soloBand, 0, numBands - 1);

    // For an amount of 0.5 the delay is 2 + 9 = 11 ms, or 528 samples at 48 kHz. An amount of 0
    // gives 0 ms, which the clamp lifts to 1 sample. The upper bound keeps the read slot apart
    // from the write slot in the ring.
    const float delayMs = s.amount > 0.0001f ? 2.0f + 18.0f * s.amount : 0.0f;
    s.delaySamples = std::clamp ((int) std::round (sampleRate * (double) delayMs * 0.001), 1, ringSize - 2);
    s.lowpassCoefficient = onePoleCoefficient (155.0f, sampleRate);
    s.depthCoefficient = onePoleCoefficient (18.0f, sampleRate);
    return s;
}

void StereoImager::reset() noexcept
{
    // designedHz is set to -1, which matches no real crossover, so the next process call always
    // redesigns.
    designs = {};
    tree = SplitTree {};
    tree.applyDesigns (designs);
    designedHz = { -1.0f, -1.0f, -1.0f };
    designedRate = 0.0;
    ring.fill (0.0f);
    writePos = 0;
    lowpass = allpassIn = allpassOut = depth = 0.0f;
}

StereoImager::CrossoverDesign StereoImager::designCrossover (float frequencyHz, double sampleRate) noexcept
{
    // The rate is at least 1, and the frequency is kept between 10 Hz and 0.49 of the rate, so w
    // stays below pi. For example, 1000 Hz at 48 kHz gives w of about 0.131.
    const double fs = std::max (sampleRate, 1.0);
    const double f = std::clamp ((double) frequencyHz, 10.0, 0.49 * fs);
    const double w = 2.0 * 3.14159265358979323846 * f / fs;
    const double cosw = std::cos (w);
    const double alpha = std::sin (w) / (2.0 * 0.70710678118654752440); // Butterworth Q
    const double a0 = 1.0 + alpha;

    // The three sections share a1 and a2, so they share poles. The all-pass numerator is the
    // denominator reversed, which gives it unit magnitude with the same phase as the squared low
    // and high passes.
    const auto section = [&] (double b0, double b1, double b2)
    {
        BiquadSection s;
        s.b0 = (float) (b0 / a0);
        s.b1 = (float) (b1 / a0);
        s.b2 = (float) (b2 / a0);
        s.a1 = (float) (-2.0 * cosw / a0);
        s.a2 = (float) ((1.0 - alpha) / a0);
        return s;
    };
    return { section ((1.0 - cosw) / 2.0, 1.0 - cosw, (1.0 - cosw) / 2.0),
             section ((1.0 + cosw) / 2.0, -(1.0 + cosw), (1.0 + cosw) / 2.0),
             section (1.0 - alpha, -2.0 * cosw, 1.0 + alpha) };
}

void StereoImager::SectionLanes::setLanes (const BiquadSection& first, const BiquadSection& second) noexcept
{
    // Lanes 0 and 1 carry mid and side of the first branch and take the first section; lanes 2 and
    // 3 take the second.
    b0 = Float4 { first.b0, first.b0, second.b0, second.b0 };
    b1 = Float4 { first.b1, first.b1, second.b1, second.b1 };
    b2 = Float4 { first.b2, first.b2, second.b2, second.b2 };
    a1 = Float4 { first.a1, first.a1, second.a1, second.a1 };
    a2 = Float4 { first.a2, first.a2, second.a2, second.a2 };
}

void StereoImager::SplitTree::applyDesigns (const std::array<CrossoverDesign, numCrossovers>& d) noexcept
{
    for (size_t k = 0; k < 2; ++k)
    {
        // split2[0] and split2[1] both hold crossover 2, so running them in cascade gives the
        // fourth-order low half in lanes 0-1 and the high half in lanes 2-3.
        split2[k].setLanes (d[1].lowPass, d[1].highPass);
        lowerBands[k].setLanes (d[0].lowPass, d[2].lowPass);
        upperBands[k].setLanes (d[0].highPass, d[2].highPass);
    }
    allPass.setLanes (d[2].allPass, d[0].allPass);
}

void StereoImager::SplitTree::clearStates() noexcept
{
    // Only z1 and z2 are cleared; the coefficients stay as they were designed.
    for (auto* s : { &split2[0], &split2[1], &allPass, &lowerBands[0], &lowerBands[1], &upperBands[0], &upperBands[1] })
        s->z1 = s->z2 = Float4 {};
}

bool StereoImager::SplitTree::isFinite() const noexcept
{
    Float4 sum {};
    for (const auto* s : { &split2[0], &split2[1], &allPass, &lowerBands[0], &lowerBands[1], &upperBands[0], &upperBands[1] })
        sum += s->z1 + s->z2;
    // A NaN or infinity in any state makes the sum non-finite. Very large finite states can also
    // overflow the sum and count as non-finite.
    return std::isfinite (sum[0] + sum[1] + sum[2] + sum[3]);
}

void StereoImager::SplitTree::split (float mid, float side, Float4& lower, Float4& upper) noexcept
{
    const Float4 halves = allPass.process (split2[1].process (split2[0].process (Float4 { mid, side, mid, side })));
    lower = lowerBands[1].process (lowerBands[0].process (halves));
    upper = upperBands[1].process (upperBands[0].process (halves));
}

void StereoImager::designCrossovers (const Settings& settings) noexcept
{
    // Designs are redone only when a crossover frequency or the rate moved; the states carry over.
    const double fs = std::max (settings.sampleRate, 1.0);
    // The comparison is exact, so any change in frequency or rate redesigns. The filter states are
    // kept, so the sound continues without a reset.
    if (settings.crossoverHz == designedHz && fs == designedRate)
        return;

    for (size_t j = 0; j < designs.size(); ++j)
        designs[j] = designCrossover (settings.crossoverHz[j], fs);
    tree.applyDesigns (designs);
    designedHz = settings.crossoverHz;
    designedRate = fs;
}

void StereoImager::process (float* left, float* right, int numSamples, const Settings& settings) noexcept
{
    designCrossovers (settings);

    const bool stereoize = settings.amount > 0.0001f;
    // While the stage is bypassed, the tree, ring and depth keep the values they had after the
    // last processed block.
    if (settings.neutralWidths && ! stereoize && ! settings.solo && std::abs (settings.trim - 1.0f) <= 0.0001f)
        return;

    // The depth follows the square root of the amount, so an amount of 0.25 aims at a depth of
    // 0.5.
    const float targetDepth = std::sqrt (settings.amount);
    const int delay = settings.delaySamples;
    const auto& w = settings.width;

    for (int n = 0; n < numSamples; ++n)
    {
        const float mid = (left[n] + right[n]) * 0.5f;
        float side = (left[n] - right[n]) * 0.5f;

        if (stereoize)
        {
            // The ring is read before it is written, and the delay is at least 1, so the read
            // returns the mid from `delay` samples earlier, never the current one.
            const float delayed = ring[(size_t) ((writePos + ringSize - delay) % ringSize)];
            ring[(size_t) writePos] = mid;
            writePos = (writePos + 1) % ringSize;
            lowpass += (delayed - lowpass) * settings.lowpassCoefficient;
            // Subtracting the 155 Hz one-pole low-pass leaves a high-passed, delayed copy of the
            // mid.
            const float high = delayed - lowpass;
            // This is a first-order all-pass with coefficient 0.58, which shifts the phase of the
            // high-passed signal without changing its level.
            const float ap = allpassIn - 0.58f * high + 0.58f * allpassOut;
            allpassIn = high;
            allpassOut = ap;
            depth += (targetDepth - depth) * settings.depthCoefficient;
            // The effect is added only to the side signal, so the mid is unchanged and the added
            // signal reaches left and right with opposite signs.
            side += (0.45f * ap + 0.55f * high) * depth * 0.62f;
        }
        else
        {
            // While stereoize is off, the depth glides back to zero; getStereoizeDepth reports
            // that value.
            depth += (0.0f - depth) * settings.depthCoefficient;
        }

        Float4 lower, upper;
        tree.split (mid, side, lower, upper);
        // lower holds {m1, s1, m3, s3} and upper holds {m2, s2, m4, s4}; these lines put them into
        // band order 1 to 4.
        const float m[] = { lower[0], upper[0], lower[2], upper[2] };
        const float s[] = { lower[1], upper[1], lower[3], upper[3] };

        float newMid, newSide;
        if (settings.solo)
        {
            // A soloed band is passed with its width ignored.
            newMid = m[settings.soloBand];
            newSide = s[settings.soloBand];
        }
        else
        {
            // The mids are summed with no weighting, so with every width at 1 the output is the
            // all-pass of the input.
            newMid = m[0] + m[1] + m[2] + m[3];
            newSide = w[0] * s[0] + w[1] * s[1] + w[2] * s[2] + w[3] * s[3];
        }

        // Computing mid + side and mid - side undoes the halving used to form mid and side.
        left[n] = (newMid + newSide) * settings.trim;
        right[n] = (newMid - newSide) * settings.trim;
    }

    // A non-finite sample leaves the crossover states non-finite; clear the
    // whole stage so that the following blocks sound again.
    if (! std::isfinite (lowpass + allpassIn + allpassOut + depth) || ! tree.isFinite())
    {
        tree.clearStates();
        ring.fill (0.0f);
        writePos = 0;
        lowpass = allpassIn = allpassOut = depth = 0.0f;
    }
}
} // namespace corvane
