#include "SwingDelayEngine.h"

#include "VectorLanes.h"

#include <cmath>
#include <cstring>

namespace
{
// The index of the sixteenth note a grid position falls in. Positions past
// the range of a 64-bit index are held at its ends instead of overflowing.
juce::int64 sixteenthAt (double quarterNotes) noexcept
{
    constexpr double limit = 4.0e18;
    const auto sixteenths = std::floor (quarterNotes * 4.0);
    return (juce::int64) juce::jlimit (-limit, limit, sixteenths);
}
}

void SwingDelayEngine::prepare (double sampleRate, int numChannels)
{
    currentSampleRate = sampleRate;

    const bool usable = std::isfinite (sampleRate) && sampleRate > 0.0 && sampleRate < 1.0e7;
    baseDelaySamples = usable ? juce::roundToInt (sampleRate * baseDelaySeconds) : 0;

    const int lineLength = usable ? juce::roundToInt (sampleRate * delayLineSeconds) : 0;
    // A line too short to hold the interpolation's four points is left empty.
    if (lineLength >= 8 && numChannels > 0)
        delayBuffer.setSize (numChannels, lineLength);
    else
        delayBuffer.setSize (0, 0);
    delayBuffer.clear();

    writePosition = 0;
    fadeCounter = 0;
    lastSixteenth = -999999;
    currentDelay = previousDelay = baseDelaySamples;

    fadeLength = usable ? juce::jlimit (shortestCrossfade, longestCrossfade, juce::roundToInt (sampleRate * crossfadeSeconds))
                        : shortestCrossfade;
    // The guard in whole samples, never under its time.
    changeLead = fadeLength + (usable ? (int) std::ceil (sampleRate * crossfadeGuardSeconds) : 1);
}

double SwingDelayEngine::maxShiftSamples (double sampleRate, double bpm) noexcept
{
    const double samplesPerBeat = sampleRate * 60.0 / bpm;
    return std::min (sampleRate * largestShiftSeconds, samplesPerBeat * 0.25 * largestShiftOfSixteenth);
}

SwingDelayEngine::ReadPoint SwingDelayEngine::readPointFor (double delay) const noexcept
{
    const int length = delayBuffer.getNumSamples();
    return readPointAt (writePosition, juce::jlimit (2.0, length - 3.0, delay), length);
}

float SwingDelayEngine::readDelayed (int channel, double delay) const noexcept
{
    return interpolate (delayBuffer.getReadPointer (channel), readPointFor (delay));
}

juce::int64 SwingDelayEngine::sixteenthOf (int i, double samplesPerBeat, double ppq) const noexcept
{
    return sixteenthAt (((double) i + changeLead) / samplesPerBeat + ppq);
}

int SwingDelayEngine::sixteenthEnd (int from, int numSamples, juce::int64 sixteenth, double samplesPerBeat, double ppq) const noexcept
{
    // The sixteenth of sample i never falls as i grows (every step of its
    // formula is monotonic), so the samples of one sixteenth are a run and a
    // binary search finds the first sample past it.
    const auto at = [&] (int i)
    { return sixteenthOf (i, samplesPerBeat, ppq); };

    if (at (numSamples - 1) == sixteenth)
        return numSamples;

    int last = from, first = numSamples - 1; // in the run, past it
    while (first - last > 1)
    {
        const int middle = last + (first - last) / 2;
        if (at (middle) == sixteenth)
            last = middle;
        else
            first = middle;
    }
    return first;
}

void SwingDelayEngine::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const int length = delayBuffer.getNumSamples();
    if (length == 0)
        return;

    const int numSamples = buffer.getNumSamples();
    const int numChannels = std::min (buffer.getNumChannels(), delayBuffer.getNumChannels());
    const int channels = std::min (numChannels, maxChannels);
    Channels io {};
    for (int c = 0; c < channels; ++c)
    {
        io.line[c] = delayBuffer.getWritePointer (c);
        io.audio[c] = buffer.getWritePointer (c);
    }
    io.count = channels;

    const double samplesPerBeat = currentSampleRate * 60.0 / settings.bpm;
    const double maxShift = maxShiftSamples (currentSampleRate, settings.bpm);
    const double shift = settings.swing * maxShift;

    // The block in runs of one sixteenth each: the read positions change only
    // where a run starts, changeLead samples before the line, so that the
    // crossfade is over before it.
    for (int start = 0; start < numSamples;)
    {
        const auto sixteenth = sixteenthOf (start, samplesPerBeat, settings.ppq);
        const int end = sixteenthEnd (start, numSamples, sixteenth, samplesPerBeat, settings.ppq);
        if (sixteenth != lastSixteenth)
        {
            previousDelay = currentDelay;
            lastSixteenth = sixteenth;
            fadeCounter = fadeLength;
            currentDelay = baseDelaySamples + ((sixteenth & 1) != 0 ? shift : 0.0);
        }

        if (settings.bypass)
        {
            // Delayed by exactly the reported latency, so a bypassed track stays in time.
            readRun (io, start, end, baseDelaySamples);
            fadeCounter = std::max (0, fadeCounter - (end - start));
        }
        else
        {
            const int fadeEnd = start + std::min (fadeCounter, end - start);
            crossfadeRun (io, start, fadeEnd);
            readRun (io, fadeEnd, end, currentDelay);
        }
        start = end;
    }
}

int SwingDelayEngine::steadyLength (int w, double delay, int length, int most) noexcept
{
    // The read position of write position w is an integer minus the delay's
    // fraction, rounded once: w - delay past the wrap, w - delay + length
    // before it (where w - delay, no larger than the delay, is exact).
    // Rounding an integer minus a fixed fraction takes the same amount off
    // throughout one power of two, and where the amounts taken off on a fine
    // and a coarse grid agree, so do those on every grid between them. So when
    // the first and the last positions of a span on one side of the wrap read
    // at one fraction, with integer parts one apart per sample, every position
    // between them does too.
    const double first = readPosition (w, delay, length);
    const int k = (int) first;
    if (k < 1 || k + 2 >= length || most < 1)
        return 0;

    int n = std::min (most, length - 2 - k);
    if (w < delay)
        n = std::min ({ n, (int) std::ceil (delay) - w, k - 1 - w });

    const auto fraction = [] (double x)
    { return x - std::floor (x); };
    while (n > 1)
    {
        const double last = readPosition (w + n - 1, delay, length);
        if ((int) last - k == n - 1 && fraction (last) == fraction (first))
            break;
        n /= 2;
    }
    return std::max (n, 0);
}

namespace
{
// Four lanes of single precision, each doing exactly the arithmetic of one
// scalar read.
using Quad = veldra::dsp::Float4;

Quad loadQuad (const float* x) noexcept
{
    return veldra::dsp::loadLanes<Quad> (x);
}

// The Catmull-Rom values of four consecutive read points that share their
// fraction t: x points at the first one's y1.
void interpolateFour (const float* x, float t, float* out) noexcept
{
    const Quad y0 = loadQuad (x - 1), y1 = loadQuad (x), y2 = loadQuad (x + 1), y3 = loadQuad (x + 2);
    const Quad y = y1 + t * (0.5f * (y2 - y0) + t * ((y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3) + t * (1.5f * (y1 - y2) + 0.5f * (y3 - y0))));
    veldra::dsp::storeLanes (out, y);
}
} // namespace

template <int fixedChannels>
void SwingDelayEngine::readSteady (const Channels& io, int i, int w, int n, const ReadPoint& first) noexcept
{
    // All n samples are written first: a read either lies wholly behind its
    // own write position or wholly past the last one written here.
    const int channels = fixedChannels > 0 ? fixedChannels : io.count;
    for (int c = 0; c < channels; ++c)
        std::memcpy (io.line[c] + w, io.audio[c] + i, (size_t) n * sizeof (float));

    for (int c = 0; c < channels; ++c)
    {
        const float* x = io.line[c] + first.y1;
        float* out = io.audio[c] + i;
        int j = 0;
        for (; j + 4 <= n; j += 4)
            interpolateFour (x + j, first.t, out + j);
        for (; j < n; ++j)
            out[j] = interpolate (x + j, { -1, 0, 1, 2, first.t });
    }
}

template <int fixedChannels>
void SwingDelayEngine::readRun (const Channels& io, int start, int end, double delay) noexcept
{
    const int channels = fixedChannels > 0 ? fixedChannels : io.count;
    const int length = delayBuffer.getNumSamples();
    const double d = juce::jlimit (2.0, length - 3.0, delay);
    const Channels local = io;
    int w = writePosition;

    // Spans of steady reads in one go; a sample whose read wraps round the
    // ring on its own.
    for (int i = start; i < end;)
    {
        if (const int n = steadyLength (w, d, length, std::min (end - i, length - w)); n > 0)
        {
            readSteady<fixedChannels> (local, i, w, n, readPointAt (w, d, length));
            i += n;
            w += n;
        }
        else
        {
            for (int c = 0; c < channels; ++c)
                local.line[c][w] = local.audio[c][i];

            const auto at = readPointAt (w, d, length);
            for (int c = 0; c < channels; ++c)
                local.audio[c][i] = interpolate (local.line[c], at);
            ++i;
            ++w;
        }
        if (w >= length)
            w = 0;
    }
    writePosition = w;
}

template <int fixedChannels>
void SwingDelayEngine::crossfadeRun (const Channels& io, int start, int end) noexcept
{
    const int channels = fixedChannels > 0 ? fixedChannels : io.count;
    const int length = delayBuffer.getNumSamples();
    const double from = juce::jlimit (2.0, length - 3.0, previousDelay);
    const double to = juce::jlimit (2.0, length - 3.0, currentDelay);
    const Channels local = io;
    int w = writePosition;
    for (int i = start; i < end; ++i)
    {
        for (int c = 0; c < channels; ++c)
            local.line[c][w] = local.audio[c][i];

        const float weight = 1.0f - (float) fadeCounter / (float) fadeLength;
        const auto a = readPointAt (w, from, length);
        const auto b = readPointAt (w, to, length);
        for (int c = 0; c < channels; ++c)
        {
            const float x = interpolate (local.line[c], a);
            const float y = interpolate (local.line[c], b);
            local.audio[c][i] = x + (y - x) * weight;
        }

        --fadeCounter;
        if (++w >= length)
            w = 0;
    }
    writePosition = w;
}

void SwingDelayEngine::readRun (const Channels& io, int start, int end, double delay) noexcept
{
    // Stereo and mono with the channel loop unrolled; other counts as they come.
    if (io.count == 2)
        readRun<2> (io, start, end, delay);
    else if (io.count == 1)
        readRun<1> (io, start, end, delay);
    else
        readRun<0> (io, start, end, delay);
}

void SwingDelayEngine::crossfadeRun (const Channels& io, int start, int end) noexcept
{
    if (io.count == 2)
        crossfadeRun<2> (io, start, end);
    else if (io.count == 1)
        crossfadeRun<1> (io, start, end);
    else
        crossfadeRun<0> (io, start, end);
}
