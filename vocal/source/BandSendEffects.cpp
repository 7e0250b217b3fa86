/*
 * Processes the send signal. A one-pole band filter fills the send from the input; a tempo-synced
 * delay line reads the send, writes it back with feedback and adds its taps to the output; and a
 * reverb runs on the send in place and adds the result. prepare sizes the line to eight seconds
 * and the send to the block size, and prepareSendBuffer clears the send before each block.
 * validHistory counts the line positions written since the last clear, and any tap that reaches
 * further back reads silence; this lets clearForBypass silence the line without wiping it.
 * processReverb overwrites the send with the reverb output, so the delay has to read the send
 * before it runs.
 */
#include "BandSendEffects.h"

#include "OnePoleLowpass.h"
#include "VectorLanes.h"

#include <cmath>

namespace
{
// Beats per note value, as ten-digit decimals.
constexpr std::array<double, BandSendEffects::numNoteValues> noteFactors {
    4.0,
    2.0,
    1.3333333333,
    1.0,
    0.6666666667,
    0.5,
    0.3333333333,
    0.25,
    3.0,
    1.5,
    0.75,
    0.375,
    1.3333333333,
    0.6666666667,
    0.3333333333,
    0.1666666667
};

// The reverb runs when either its amount or its size exceeds this level.
constexpr float reverbOnThreshold = 0.001f;

// Four lanes of single precision, each doing exactly the arithmetic of one
// scalar sample.
using Quad = veldra::dsp::Float4;
using QuadMask = veldra::dsp::Int4;

Quad loadQuad (const float* x) noexcept
{
    return veldra::dsp::loadLanes<Quad> (x);
}

void storeQuad (float* x, Quad q) noexcept
{
    veldra::dsp::storeLanes (x, q);
}

// finiteOrZero in each lane: a finite value minus itself is zero, an infinite
// or NaN one gives NaN.
Quad finiteOrZeroQuad (Quad v) noexcept
{
    // Masks are all ones or all zeros per lane, so ANDing the raw bits keeps finite lanes intact
    // and turns the other lanes into +0.
    const QuadMask finite = (v - v) == Quad {};
    return (Quad) ((QuadMask) v & finite);
}

// A stretch of the centre delay in which neither the writes nor the taps wrap
// round the line, the taps all count as history or all as silence, and no tap
// reaches a position written in the stretch before it.
struct CentreSpan
{
    float* line0;
    float* line1;
    const float* tap0; // null when the taps read silence
    const float* tap1;
    const float* send0;
    const float* send1;
    float* out0;
    float* out1;
    // Any count is allowed; the first loop handles groups of four and the second handles the
    // remainder.
    int numSamples;
    float feedbackGain, gain;
};

// For each sample, the tap is added to the output at gain, and the line takes the send plus the
// tap times feedbackGain, with a non-finite result stored as 0.
void runCentreSpan (const CentreSpan& s) noexcept
{
    int j = 0;
    for (; j + 4 <= s.numSamples; j += 4)
    {
        const Quad x = s.tap0 != nullptr ? loadQuad (s.tap0 + j) : Quad {};
        const Quad y = s.tap1 != nullptr ? loadQuad (s.tap1 + j) : Quad {};
        storeQuad (s.line0 + j, finiteOrZeroQuad (s.feedbackGain * x + loadQuad (s.send0 + j)));
        storeQuad (s.line1 + j, finiteOrZeroQuad (s.feedbackGain * y + loadQuad (s.send1 + j)));
        storeQuad (s.out0 + j, loadQuad (s.out0 + j) + x * s.gain);
        storeQuad (s.out1 + j, loadQuad (s.out1 + j) + y * s.gain);
    }
    for (; j < s.numSamples; ++j)
    {
        const float x = s.tap0 != nullptr ? s.tap0[j] : 0.0f;
        const float y = s.tap1 != nullptr ? s.tap1[j] : 0.0f;
        s.line0[j] = veldra::dsp::finiteOrZero (s.feedbackGain * x + s.send0[j]);
        s.line1[j] = veldra::dsp::finiteOrZero (s.feedbackGain * y + s.send1[j]);
        s.out0[j] += x * s.gain;
        s.out1[j] += y * s.gain;
    }
}
} // namespace

void BandSendEffects::prepare (double newSampleRate, int numChannels, int maximumBlockSize)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    const int channels = juce::jmax (numChannels, 2);

    // Eight seconds of line, which is 384000 samples at 48000.
    delayBuffer.setSize (channels, (int) (sampleRate * 8.0));
    delayBuffer.clear();
    delayWriteIndex = 0;
    // With no history, every tap reads silence until the line has been written that far back.
    validHistory = 0;

    sendBuffer.setSize (channels, juce::jmax (maximumBlockSize, 0));
    sendBuffer.clear();

    bandLowEdgeState = {};
    bandHighEdgeState = {};
    // Neither edge can match this sentinel after the clamps, so the first updateBandEdges computes
    // both weights.
    lowEdgeSeen = highEdgeSeen = -1.0f;

    reverbEngine.reset();
    reverbEngine.setSampleRate (sampleRate);
    reverbHasRun = false;
}

void BandSendEffects::release()
{
    // A zero-length line makes processDelay return at once until prepare runs again.
    delayBuffer.setSize (0, 0);
    sendBuffer.setSize (0, 0);
}

void BandSendEffects::prepareSendBuffer (int numChannels, int numSamples)
{
    // The buffer only ever grows, to at least two channels, and asks JUCE to avoid reallocating;
    // the first numSamples of every channel are then cleared.
    if (sendBuffer.getNumSamples() < numSamples || sendBuffer.getNumChannels() < numChannels)
        sendBuffer.setSize (juce::jmax (numChannels, 2, sendBuffer.getNumChannels()),
                            juce::jmax (numSamples, sendBuffer.getNumSamples()),
                            false,
                            false,
                            true);
    if (numSamples > 0)
        sendBuffer.clear (0, numSamples);
}

void BandSendEffects::updateBandEdges (float lowHz, float highHz) noexcept
{
    namespace param = sorrel::param;
    // The low edge is clamped to its parameter range. The high edge is raised to at least
    // minimumBandWidth above it, and otherwise capped at the high parameter's maximum.
    const float f = param::bandLow.clamp (lowHz);
    float h = highHz;
    if (h < f + param::minimumBandWidth)
        h = f + param::minimumBandWidth;
    else if (h > param::bandHigh.maximum)
        h = param::bandHigh.maximum;

    // The weights are recomputed only when an edge changes, so a steady band costs no
    // cutoffInputWeight call per sample.
    if (f != lowEdgeSeen)
    {
        lowEdgeSeen = f;
        lowEdgeWeight = sorrel::cutoffInputWeight (f, sampleRate);
    }
    if (h != highEdgeSeen)
    {
        highEdgeSeen = h;
        highEdgeWeight = sorrel::cutoffInputWeight (h, sampleRate);
    }
}

float BandSendEffects::processBandSend (float x, int channel, float lowHz, float highHz) noexcept
{
    updateBandEdges (lowHz, highHz);
    const auto c = (size_t) (channel <= 0 ? 0 : 1);
    // Subtracting the low-edge low-pass gives a high-pass, and low-passing that at the high edge
    // gives a band-pass. Channel 0 and everything below it share state 0; all other channels share
    // state 1.
    const float highPassed = x - veldra::dsp::onePoleLowpassStep (x, bandLowEdgeState[c], lowEdgeWeight);
    return veldra::dsp::onePoleLowpassStep (highPassed, bandHighEdgeState[c], highEdgeWeight);
}

void BandSendEffects::processBandSend (const float* input, float* send, int numSamples, int channel, float lowHz, float highHz) noexcept
{
    updateBandEdges (lowHz, highHz);
    const auto c = (size_t) (channel <= 0 ? 0 : 1);
    // The states live in locals for the loop and are written back at the end. This gives the same
    // result as calling the per-sample version numSamples times, with which it shares state.
    float low = bandLowEdgeState[c], high = bandHighEdgeState[c];
    for (int i = 0; i < numSamples; ++i)
    {
        const float x = input[i];
        const float highPassed = x - veldra::dsp::onePoleLowpassStep (x, low, lowEdgeWeight);
        send[i] = veldra::dsp::onePoleLowpassStep (highPassed, high, highEdgeWeight);
    }
    bandLowEdgeState[c] = low;
    bandHighEdgeState[c] = high;
}

double BandSendEffects::noteFactor (int index) noexcept
{
    // An out-of-range index falls back to one beat.
    return juce::isPositiveAndBelow (index, numNoteValues) ? noteFactors[(size_t) index] : 1.0;
}

int BandSendEffects::delayTimeSamples (int index, double sampleRate, double bpm) noexcept
{
    const double tempo = juce::jlimit (60.0, 200.0, bpm);
    // Worked example: a factor of 1 at 128 bpm and 48000 Hz gives 48000 * 60 / 128 = 22500; the
    // result is truncated, and the tempo is held within 60 to 200.
    return (int) (sampleRate * 60.0 / tempo * noteFactor (index));
}

int BandSendEffects::wrap (int index) const noexcept
{
    const int length = delayBuffer.getNumSamples();
    // Only one correction is made, so the index must lie within one line length of the valid
    // range.
    if (index >= length)
        return index - length;
    if (index < 0)
        return index + length;
    return index;
}

int BandSendEffects::tapDistance (int offset) const noexcept
{
    const int length = delayBuffer.getNumSamples();
    // Maps any offset into 1..length, with 0 becoming a full lap. With length 384000, an offset of
    // 22500 stays 22500 and -12 becomes 383988.
    const int d = ((offset % length) + length) % length;
    return d == 0 ? length : d;
}

void BandSendEffects::processDelay (juce::AudioBuffer<float>& buffer, int numSamples, int numChannels, const DelaySettings& settings, double bpm) noexcept
{
    const int length = delayBuffer.getNumSamples();
    if (length <= 0 || numSamples <= 0)
        return;

    // The delay is kept between 1 and length - 1, so a tap never lands on the write position.
    int delayLength = delayTimeSamples (settings.timeIndex, sampleRate, bpm);
    if (delayLength < 1)
        delayLength = 1;
    else
        delayLength = juce::jmin (delayLength, juce::jmax (length - 1, 1));

    // 12 ms, which is 576 samples at 48000, capped at a quarter of the line.
    int wideOffset = (int) (sampleRate * 0.012);
    if (wideOffset < 1)
        wideOffset = 1;
    else
        wideOffset = juce::jmin (wideOffset, length / 4);

    const float gain = settings.amount * 0.58f;

    // When the buffer lacks the channels, nothing is added to it, but the write index still
    // advances by numSamples.
    if (numChannels <= 0 || buffer.getNumChannels() < numChannels)
        advanceWithoutInput (numSamples);
    else if (numChannels == 1)
        processMonoDelay (buffer.getWritePointer (0), sendBuffer.getReadPointer (0), numSamples, delayLength, settings.feedback, gain);
    else
        processStereoDelay (buffer.getWritePointer (0), buffer.getWritePointer (1), sendBuffer.getReadPointer (0), sendBuffer.getReadPointer (1), numSamples, delayLength, wideOffset, settings);
}

void BandSendEffects::advanceWithoutInput (int numSamples) noexcept
{
    const int length = delayBuffer.getNumSamples();
    for (int i = 0; i < numSamples; ++i)
    {
        // Positions not written since the last clear must stay silent once they
        // count as history.
        if (validHistory < length)
        {
            for (int c = 0; c < delayBuffer.getNumChannels(); ++c)
                delayBuffer.setSample (c, delayWriteIndex, 0.0f);
            ++validHistory;
        }
        delayWriteIndex = wrap (delayWriteIndex + 1);
    }
}

void BandSendEffects::processMonoDelay (float* out, const float* send, int numSamples, int length, float feedback, float gain) noexcept
{
    const int lineLength = delayBuffer.getNumSamples();
    float* line = delayBuffer.getWritePointer (0);
    const int distance = tapDistance (length);

    for (int i = 0; i < numSamples; ++i)
    {
        const int w = delayWriteIndex;
        // A tap counts only if its distance lies within the written history; otherwise it reads
        // silence, so stale contents left by clearForBypass are never heard.
        const float x = distance <= validHistory ? line[wrap (w - length)] : 0.0f;
        // A non-finite value is stored as 0, so one bad sample cannot circulate through the
        // feedback.
        line[w] = veldra::dsp::finiteOrZero (0.78f * feedback * x + send[i]);
        out[i] += x * gain;

        if (validHistory < lineLength)
            ++validHistory;
        delayWriteIndex = wrap (w + 1);
    }
}

void BandSendEffects::processStereoDelay (float* out0, float* out1, const float* send0, const float* send1, int numSamples, int length, int wideOffset, const DelaySettings& settings) noexcept
{
    // One loop per mode, so that no sample asks which mode it is in.
    const StereoDelayRun run { out0, out1, send0, send1, numSamples, length, wideOffset, settings.feedback, settings.amount * 0.58f };
    switch (settings.mode)
    {
        case ping:
            runStereoDelay<ping> (run);
            break;
        case wide:
            runStereoDelay<wide> (run);
            break;
        case motion:
            runStereoDelay<motion> (run);
            break;
        case centre:
        default:
            runCentreDelay (run);
            break;
    }
}

template <int mode>
void BandSendEffects::runStereoDelay (const StereoDelayRun& run) noexcept
{
    const int lineLength = delayBuffer.getNumSamples();
    float* line0 = delayBuffer.getWritePointer (0);
    float* line1 = delayBuffer.getWritePointer (1);
    const float fb = run.feedback;
    const float k = run.gain;
    const int length = run.length, wideOffset = run.wideOffset;

    const int distance = tapDistance (length);
    // The early and late taps sit wideOffset nearer and further than the main tap, and each checks
    // its own distance against the history.
    const int earlyDistance = tapDistance (length - wideOffset);
    const int lateDistance = tapDistance (length + wideOffset);

    const float rate = (float) juce::jmax (sampleRate, 1.0);
    // The phase is taken from the write index, as w / rate seconds times 2 pi (0.2 fb + 0.08). It
    // restarts whenever w wraps, which is every eight seconds of line.
    const float motionRadiansPerSample = juce::MathConstants<float>::twoPi * (0.2f * fb + 0.08f);

    // The write index and the history count live in locals for the block.
    const auto wrapIndex = [lineLength] (int index)
    { return index >= lineLength ? index - lineLength : (index < 0 ? index + lineLength : index); };
    // The write index and the history live in locals and are stored back after the loop.
    int w = delayWriteIndex;
    int history = validHistory;

    for (int i = 0; i < run.numSamples; ++i)
    {
        const int r = wrapIndex (w - length);
        const bool tapValid = distance <= history;
        const float x = tapValid ? line0[r] : 0.0f;
        const float y = tapValid ? line1[r] : 0.0f;
        const float sL = run.send0[i];
        const float sR = run.send1[i];

        float new0, new1, add0, add1;
        if constexpr (mode == ping)
        {
            // Each channel's feedback and output come from the other channel's tap, so echoes
            // alternate sides.
            new0 = 0.82f * fb * y + sL;
            new1 = 0.82f * fb * x + sR;
            add0 = y * k;
            add1 = x * k;
        }
        else if constexpr (mode == wide)
        {
            new0 = fb * (0.72f * x + 0.18f * y) + sL;
            new1 = fb * (0.72f * y + 0.18f * x) + sR;
            // The left channel hears the early tap (r + wideOffset, nearer) and the right channel
            // hears the late tap.
            add0 = (earlyDistance <= history ? line0[wrapIndex (r + wideOffset)] : 0.0f) * k;
            add1 = (lateDistance <= history ? line1[wrapIndex (r - wideOffset)] : 0.0f) * k;
        }
        else
        {
            static_assert (mode == motion, "the centre mode runs in runCentreDelay");
            const float s = std::sin ((float) w / rate * motionRadiansPerSample);
            // q runs from 0.2 to 0.55 as s goes from -1 to 1. The output pans the tap average with
            // the gains sqrt((1 - s) / 2) and sqrt((1 + s) / 2), whose squares sum to 1.
            const float q = 0.2f + 0.35f * (s + 1.0f) / 2.0f;
            const float m = (x + y) / 2.0f;
            new0 = 0.8f * fb * ((1.0f - q) * x + q * y) + sL;
            new1 = 0.8f * fb * ((1.0f - q) * y + q * x) + sR;
            add0 = m * std::sqrt ((1.0f - s) / 2.0f) * 1.18f * k;
            add1 = m * std::sqrt ((1.0f + s) / 2.0f) * 1.18f * k;
        }

        line0[w] = veldra::dsp::finiteOrZero (new0);
        line1[w] = veldra::dsp::finiteOrZero (new1);
        run.out0[i] += add0;
        run.out1[i] += add1;

        if (history < lineLength)
            ++history;
        w = wrapIndex (w + 1);
    }

    delayWriteIndex = w;
    validHistory = history;
}

void BandSendEffects::runCentreDelay (const StereoDelayRun& run) noexcept
{
    // The centre mode treats every sample alike, so it runs in stretches that
    // go four samples at a time: each stretch ends where a write or a tap
    // would wrap round the line, where the taps start to count as history, or
    // after `length` samples, so that no tap reads what the stretch wrote.
    const int lineLength = delayBuffer.getNumSamples();
    float* line0 = delayBuffer.getWritePointer (0);
    float* line1 = delayBuffer.getWritePointer (1);
    const int length = run.length;
    const int distance = tapDistance (length);
    const float feedbackGain = 0.78f * run.feedback;

    int w = delayWriteIndex;
    int history = validHistory;
    for (int i = 0; i < run.numSamples;)
    {
        // length is below lineLength, so a single addition brings the read index back into range.
        const int r = w - length < 0 ? w - length + lineLength : w - length;
        const bool tapValid = distance <= history;
        int n = std::min ({ run.numSamples - i, lineLength - w, lineLength - r, length });
        // Before the taps count, the span ends exactly when the history reaches the tap distance.
        // With distance 22500 and history 22000, n is at most 500. Every bound here is at least 1,
        // so each pass advances.
        if (! tapValid)
            n = std::min (n, distance - history);

        runCentreSpan ({ line0 + w,
                         line1 + w,
                         tapValid ? line0 + r : nullptr,
                         tapValid ? line1 + r : nullptr,
                         run.send0 + i,
                         run.send1 + i,
                         run.out0 + i,
                         run.out1 + i,
                         n,
                         feedbackGain,
                         run.gain });

        // The history stops at lineLength, after which every tap counts.
        history = std::min (history + n, lineLength);
        w = w + n >= lineLength ? w + n - lineLength : w + n;
        i += n;
    }

    delayWriteIndex = w;
    validHistory = history;
}

void BandSendEffects::processReverb (juce::AudioBuffer<float>& buffer, int numSamples, int numChannels, const ReverbSettings& settings) noexcept
{
    const float z = settings.size;
    const float v = settings.amount;
    // Written as a negation, so a NaN amount or size also skips the reverb.
    if (! (v > reverbOnThreshold || z > reverbOnThreshold) || numSamples <= 0)
        return;

    // At size 1 this gives roomSize 0.97 and damping 0.25; dry is 0, so the send becomes wet only.
    reverbParams.roomSize = 0.15f + 0.82f * z;
    reverbParams.damping = 0.78f - 0.53f * z;
    reverbParams.wetLevel = 0.68f * v;
    reverbParams.dryLevel = 0.0f;
    reverbParams.width = 1.0f;
    reverbParams.freezeMode = 0.0f;
    reverbEngine.setParameters (reverbParams);

    const int channels = juce::jmin (numChannels, 2, buffer.getNumChannels());
    if (channels <= 0)
        return;

    // The reverb replaces the send with its output in place.
    if (channels == 2)
        reverbEngine.processStereo (sendBuffer.getWritePointer (0), sendBuffer.getWritePointer (1), numSamples);
    else
        reverbEngine.processMono (sendBuffer.getWritePointer (0), numSamples);
    reverbHasRun = true;

    // A tail that has gone non-finite would ring for good: drop it.
    bool finite = true;
    // A single non-finite sample in any channel drops the whole block's reverb and resets the
    // engine.
    for (int c = 0; c < channels; ++c)
    {
        const float* send = sendBuffer.getReadPointer (c);
        for (int i = 0; i < numSamples; ++i)
            finite = finite && std::isfinite (send[i]);
    }
    if (! finite)
    {
        reverbEngine.reset();
        sendBuffer.clear (0, numSamples);
        return;
    }

    // The wet level already carries v, and the add scales it by v again.
    for (int c = 0; c < channels; ++c)
        buffer.addFrom (c, 0, sendBuffer, c, 0, numSamples, v);
}

void BandSendEffects::clearForBypass() noexcept
{
    // Zeroing the history makes every tap read silence without clearing eight seconds of line. The
    // reverb is reset only if it ran since its last reset.
    validHistory = 0;
    if (reverbHasRun)
    {
        reverbEngine.reset();
        reverbHasRun = false;
    }
}

void BandSendEffects::sanitiseState() noexcept
{
    // Non-finite band filter states are replaced by 0, so the next block starts from a finite
    // state.
    for (auto* states : { &bandLowEdgeState, &bandHighEdgeState })
        for (auto& s : *states)
            s = veldra::dsp::finiteOrZero (s);
}
