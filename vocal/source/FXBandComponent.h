#pragma once

#include "SorrelParameters.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SorrelAudioProcessor;

// The strip that shows and edits the frequency band feeding the delay and the
// reverb: a logarithmic axis from 20 Hz to 20 kHz, the selected range, two
// handles and their frequencies. It keeps no copy of the edges: it reads the
// band's edges and switch whenever it paints or is pressed.
class FXBandComponent : public juce::Component
{
public:
    explicit FXBandComponent (SorrelAudioProcessor& processor);
    ~FXBandComponent() override;

    float xToFrequency (float x) const;
    float frequencyToX (float hz) const;

    float getBandLow() const;
    float getBandHigh() const;

    // Each writes its edge at least 200 Hz from the other one, in one change gesture.
    void setBandLow (float hz);
    void setBandHigh (float hz);

    // "20Hz", "999Hz", "1.0kHz", "20.0kHz".
    static juce::String formatFrequency (float hz);

    // The handle the last press picked: 0 none, 1 low edge, 2 high edge.
    int getDragHandle() const noexcept { return dragHandle; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    static constexpr float axisMargin = 38.0f;
    // The axis spans both edges' ranges.
    static constexpr float lowestFrequency = sorrel::param::bandLow.minimum;
    static constexpr float frequencyRatio = sorrel::param::bandHigh.maximum / lowestFrequency;
    static constexpr float minimumDistance = sorrel::param::minimumBandWidth;

private:
    float axisLength() const;

    SorrelAudioProcessor& audioProcessor;
    int dragHandle = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FXBandComponent)
};
