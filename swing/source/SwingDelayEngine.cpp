#include "SwingDelayEngine.h"

#include <cmath>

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
}

double SwingDelayEngine::maxShiftSamples (double sampleRate, double bpm) noexcept
{
    const double samplesPerBeat = sampleRate * 60.0 / bpm;
    return std::min (sampleRate * largestShiftSeconds, samplesPerBeat * 0.25 * largestShiftOfSixteenth);
}

SwingDelayEngine::ReadPoint SwingDelayEngine::readPointFor (double delay) const noexcept
{
    const int length = delayBuffer.getNumSamples();
    const double size = length;

    delay = juce::jlimit (2.0, size - 3.0, delay);

    double pos = writePosition - delay;
    while (pos < 0.0)
        pos += size;
    while (pos >= size)
        pos -= size;

    const int k = std::min ((int) pos, length - 1);
    return { k == 0 ? length - 1 : k - 1,
             k,
             k + 1 >= length ? k + 1 - length : k + 1,
             k + 2 >= length ? k + 2 - length : k + 2,
             (float) (pos - k) };
}

float SwingDelayEngine::interpolate (const float* x, const ReadPoint& p) noexcept
{
    const float y0 = x[p.y0], y1 = x[p.y1], y2 = x[p.y2], y3 = x[p.y3];
    const float t = p.t;
    return y1 + t * (0.5f * (y2 - y0) + t * ((y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3) + t * (1.5f * (y1 - y2) + 0.5f * (y3 - y0))));
}

float SwingDelayEngine::readDelayed (int channel, double delay) const noexcept
{
    return interpolate (delayBuffer.getReadPointer (channel), readPointFor (delay));
}

void SwingDelayEngine::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const int length = delayBuffer.getNumSamples();
    if (length == 0)
        return;

    const int numSamples = buffer.getNumSamples();
    const int numChannels = std::min (buffer.getNumChannels(), delayBuffer.getNumChannels());
    constexpr int maxChannels = 8;
    float* line[maxChannels] = {};
    float* io[maxChannels] = {};
    const int channels = std::min (numChannels, maxChannels);
    for (int c = 0; c < channels; ++c)
    {
        line[c] = delayBuffer.getWritePointer (c);
        io[c] = buffer.getWritePointer (c);
    }

    const double samplesPerBeat = currentSampleRate * 60.0 / settings.bpm;
    const double maxShift = maxShiftSamples (currentSampleRate, settings.bpm);
    const double shift = settings.swing * maxShift;
    const double bypassDelay = baseDelaySamples;

    for (int i = 0; i < numSamples; ++i)
    {
        for (int c = 0; c < channels; ++c)
            line[c][writePosition] = io[c][i];

        const auto sixteenth = sixteenthAt (i / samplesPerBeat + settings.ppq);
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
            const auto at = readPointFor (bypassDelay);
            for (int c = 0; c < channels; ++c)
                io[c][i] = interpolate (line[c], at);
        }
        else if (fadeCounter > 0)
        {
            const float weight = 1.0f - (float) fadeCounter / (float) fadeLength;
            const auto from = readPointFor (previousDelay);
            const auto to = readPointFor (currentDelay);
            for (int c = 0; c < channels; ++c)
            {
                const float a = interpolate (line[c], from);
                const float b = interpolate (line[c], to);
                io[c][i] = a + (b - a) * weight;
            }
        }
        else
        {
            const auto at = readPointFor (currentDelay);
            for (int c = 0; c < channels; ++c)
                io[c][i] = interpolate (line[c], at);
        }

        if (fadeCounter > 0)
            --fadeCounter;

        if (++writePosition >= length)
            writePosition = 0;
    }
}
