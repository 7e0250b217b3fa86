/*
 * Draws the band strip and turns presses and drags on it into writes of the band's low and high
 * edges. A press picks the nearer handle. Each drag maps its x through the logarithmic axis to a
 * frequency and hands it to that handle's setter, which clamps it against the other edge and
 * writes it as a gesture. Painting reads both edges and the band switch afresh from the processor,
 * so a change made anywhere shows on the next repaint.
 */
#include "FXBandComponent.h"

#include "SorrelProcessor.h"

#include <cmath>

namespace param = sorrel::param;

FXBandComponent::FXBandComponent (SorrelAudioProcessor& processor)
    : audioProcessor (processor)
{
}

FXBandComponent::~FXBandComponent() = default;

float FXBandComponent::axisLength() const
{
    // A component narrower than its margins still maps onto a one-pixel axis.
    return std::max (1.0f, (float) getWidth() - 2.0f * axisMargin);
}

float FXBandComponent::xToFrequency (float x) const
{
    // The position along the axis, 0 at the left margin and 1 at the right, is the exponent of the
    // ratio. With lowestFrequency 20 and a ratio of 1000, the middle of the axis gives 20 × √1000
    // ≈ 632 Hz.
    const float t = juce::jlimit (0.0f, 1.0f, (x - axisMargin) / axisLength());
    return lowestFrequency * std::pow (frequencyRatio, t);
}

float FXBandComponent::frequencyToX (float hz) const
{
    float b = std::log (hz / lowestFrequency) / std::log (frequencyRatio);
    // 0 Hz gives minus infinity, and a negative or NaN input gives NaN; both land on the left end.
    // Infinity lands on the right end.
    if (! std::isfinite (b))
        b = hz > lowestFrequency ? 1.0f : 0.0f;
    return axisMargin + axisLength() * juce::jlimit (0.0f, 1.0f, b);
}

float FXBandComponent::getBandLow() const
{
    return audioProcessor.handles.of<param::bandLow>().get();
}

float FXBandComponent::getBandHigh() const
{
    return audioProcessor.handles.of<param::bandHigh>().get();
}

void FXBandComponent::setBandLow (float hz)
{
    // A request below the axis floor takes the floor. Otherwise the edge stops minimumDistance
    // under the high edge: with the high edge at 5000 Hz and a distance of 200, a drag to 6000 Hz
    // writes 4800 Hz.
    const float value = hz < lowestFrequency ? lowestFrequency : std::min (hz, getBandHigh() - minimumDistance);
    audioProcessor.handles.of<param::bandLow>().setAsGesture (value);
    repaint();
}

void FXBandComponent::setBandHigh (float hz)
{
    const float low = getBandLow();
    // The high edge is held at least minimumDistance above the current low edge and at most the
    // parameter's maximum.
    const float value = hz < low + minimumDistance ? low + minimumDistance : std::min (hz, param::bandHigh.maximum);
    audioProcessor.handles.of<param::bandHigh>().setAsGesture (value);
    repaint();
}

juce::String FXBandComponent::formatFrequency (float hz)
{
    if (hz >= 1000.0f)
        return juce::String (hz / 1000.0f, 1) + "kHz";
    // Below 1 kHz the value is cut, not rounded, so 999.9 reads "999Hz".
    return juce::String ((int) hz) + "Hz";
}

void FXBandComponent::mouseDown (const juce::MouseEvent& e)
{
    const float x = (float) e.x;
    const float xLow = frequencyToX (getBandLow());
    const float xHigh = frequencyToX (getBandHigh());
    // A press exactly between the handles, or on two handles drawn at the same x, picks the high
    // edge.
    dragHandle = std::abs (x - xLow) < std::abs (x - xHigh) ? 1 : 2;
}

void FXBandComponent::mouseDrag (const juce::MouseEvent& e)
{
    const float f = xToFrequency ((float) e.x);
    // The drag keeps the handle chosen by the last press; with 0 it writes nothing.
    if (dragHandle == 1)
        setBandLow (f);
    else if (dragHandle == 2)
        setBandHigh (f);
}

void FXBandComponent::paint (juce::Graphics& g)
{
    const bool on = audioProcessor.handles.of<param::bandEnabled>().get();
    const int width = getWidth();

    g.fillAll (juce::Colour (0x00000000));

    g.setFont (juce::Font (11.5f, juce::Font::plain));
    g.setColour (juce::Colour (on ? 0x6BFFFFFF : 0x40FFFFFF));
    g.drawText (on ? "Selected range feeds delay and reverb" : "Off: full vocal feeds delay and reverb",
                0,
                4,
                width,
                16,
                juce::Justification::centred,
                true);

    const float low = getBandLow();
    const float high = getBandHigh();
    const float xLow = frequencyToX (low);
    const float xHigh = frequencyToX (high);

    // The track comes first, then the selected range over it, then the handles over both. The
    // order of drawing decides what lies on top.
    g.setColour (juce::Colour (0xFF2A2227));
    g.fillRoundedRectangle (axisMargin, 28.0f, (float) width - 2.0f * axisMargin, 8.0f, 4.0f);

    g.setColour (juce::Colour (on ? 0xFFF23040 : 0xFF5F4E56));
    g.fillRoundedRectangle (xLow, 28.0f, xHigh - xLow, 8.0f, 4.0f);

    g.setColour (juce::Colour (on ? 0xE6FFFFFF : 0x85FFFFFF));
    g.fillEllipse (xLow - 6.0f, 26.0f, 12.0f, 12.0f);
    g.fillEllipse (xHigh - 6.0f, 26.0f, 12.0f, 12.0f);

    g.setFont (juce::Font (10.0f, juce::Font::bold));
    g.setColour (juce::Colour (on ? 0xADFFFFFF : 0x57FFFFFF));
    // Each read-out is 80 pixels wide and centred under its handle's x.
    g.drawText (formatFrequency (low), (int) xLow - 40, 40, 80, 14, juce::Justification::centred, true);
    g.drawText (formatFrequency (high), (int) xHigh - 40, 40, 80, 14, juce::Justification::centred, true);
}
