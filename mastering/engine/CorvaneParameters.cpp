#include "CorvaneParameters.h"

namespace corvane
{
namespace
{
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

    void addFloat (Layout& layout, const juce::String& id, const juce::String& name, float minimum, float maximum, float step, float skew, float defaultValue)
    {
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 0 }, name, juce::NormalisableRange<float> (minimum, maximum, step, skew), defaultValue));
    }

    void addBool (Layout& layout, const juce::String& id, const juce::String& name, bool defaultValue)
    {
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 0 }, name, defaultValue));
    }

    void addChoice (Layout& layout, const juce::String& id, const juce::String& name, const juce::StringArray& choices, int defaultIndex)
    {
        layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 0 }, name, choices, defaultIndex));
    }

    void addInt (Layout& layout, const juce::String& id, const juce::String& name, int minimum, int maximum, int defaultValue)
    {
        layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { id, 0 }, name, minimum, maximum, defaultValue));
    }

    juce::String bandName (const char* prefix, int band, const char* word)
    {
        return juce::String (prefix) + juce::String (band) + " " + word;
    }
} // namespace

juce::String bandParameterId (const char* prefix, int bandNumber, const char* field)
{
    return juce::String (prefix) + juce::String (bandNumber) + field;
}

juce::StringArray targetNames()
{
    return { "Clean Master", "Streaming", "Club", "Loud DJ Master", "Radio" };
}

juce::String targetDescription (int index)
{
    switch (index)
    {
        case 0:
            return "Clean, open finish. Minimal processing.";
        case 1:
            return "Balanced streaming master. Safe ceiling.";
        case 2:
            return "Club weight, punch and width.";
        case 3:
            return "Loud DJ finish. Watch limiter GR.";
        case 4:
            return "Bright, vocal-forward radio polish.";
        default:
            return "Reference-based mastering assistant.";
    }
}

juce::StringArray eqTypeNames()
{
    return { "Low Cut", "Low Shelf", "Bell", "High Shelf", "High Cut", "Notch", "Band Pass", "Tilt Shelf", "Flat Tilt", "All Pass" };
}

juce::StringArray eqSlopeNames()
{
    return { "12 dB/oct", "18 dB/oct", "24 dB/oct", "30 dB/oct", "36 dB/oct", "48 dB/oct", "72 dB/oct", "96 dB/oct", "Brickwall" };
}

juce::StringArray eqStereoNames()
{
    return { "Stereo", "Mid", "Side" };
}
juce::StringArray satSlopeNames()
{
    return { "6 dB/oct", "12 dB/oct", "24 dB/oct", "48 dB/oct" };
}
juce::StringArray limiterStyleNames()
{
    return { "Modern", "Transparent", "Punchy", "Safe" };
}

float eqDefaultFrequency (int bandIndex)
{
    static constexpr float frequencies[] = { 120.0f, 250.0f, 500.0f, 1000.0f, 2000.0f, 4000.0f, 8000.0f, 12000.0f, 16000.0f, 70.0f, 180.0f, 6000.0f };
    return frequencies[juce::jlimit (0, 11, bandIndex)];
}

juce::AudioProcessorValueTreeState::ParameterLayout createCorvaneParameterLayout()
{
    Layout layout;

    addChoice (layout, "target", "Target", targetNames(), 1);
    addFloat (layout, "input", "Input", -18.0f, 18.0f, 0.1f, 1.0f, 0.0f);
    addFloat (layout, "output", "Output", -18.0f, 6.0f, 0.1f, 1.0f, 0.0f);
    addFloat (layout, "ceiling", "Ceiling", -12.0f, 0.0f, 0.1f, 1.0f, 0.0f);
    addBool (layout, "bypass", "Bypass", false);
    const char* const switchNames[] = { "EQ Enabled", "Comp Enabled", "Sat Enabled", "Image Enabled", "Lim Enabled" };
    for (size_t module = 0; module < std::size (moduleSwitchIds); ++module)
        addBool (layout, moduleSwitchIds[module], switchNames[module], true);
    addBool (layout, "eqSoloOn", "EQ Band Solo", false);
    addInt (layout, "eqSoloBand", "EQ Solo Band", 0, 11, 0);

    const auto types = eqTypeNames();
    const auto slopes = eqSlopeNames();
    const auto placements = eqStereoNames();
    for (int band = 1; band <= 12; ++band)
    {
        addBool (layout, bandParameterId ("eqB", band, "On"), bandName ("EQ Band ", band, "On"), false);
        addChoice (layout, bandParameterId ("eqB", band, "Type"), bandName ("EQ Band ", band, "Type"), types, 2);
        addChoice (layout, bandParameterId ("eqB", band, "Slope"), bandName ("EQ Band ", band, "Slope"), slopes, 0);
        addChoice (layout, bandParameterId ("eqB", band, "Stereo"), bandName ("EQ Band ", band, "Stereo Placement"), placements, 0);
        addFloat (layout, bandParameterId ("eqB", band, "Freq"), bandName ("EQ Band ", band, "Freq"), 20.0f, 20000.0f, 0.01f, 0.25f, eqDefaultFrequency (band - 1));
        addFloat (layout, bandParameterId ("eqB", band, "Gain"), bandName ("EQ Band ", band, "Gain"), -30.0f, 30.0f, 0.1f, 1.0f, 0.0f);
        addFloat (layout, bandParameterId ("eqB", band, "Q"), bandName ("EQ Band ", band, "Q"), 0.1f, 24.0f, 0.01f, 0.32f, 1.0f);
        addFloat (layout, bandParameterId ("eqB", band, "Dyn"), bandName ("EQ Band ", band, "Dynamic"), -12.0f, 12.0f, 0.1f, 1.0f, 0.0f);
        addFloat (layout, bandParameterId ("eqB", band, "Range"), bandName ("EQ Band ", band, "Range"), 0.0f, 100.0f, 0.1f, 1.0f, 0.0f);
    }

    addFloat (layout, "eqLow", "Legacy EQ Low", -6.0f, 6.0f, 0.1f, 1.0f, 0.0f);
    addFloat (layout, "eqLowFreq", "Legacy EQ Low Freq", 40.0f, 250.0f, 1.0f, 1.0f, 110.0f);
    addFloat (layout, "eqMid", "Legacy EQ Mid", -6.0f, 6.0f, 0.1f, 1.0f, 0.0f);
    addFloat (layout, "eqHigh", "Legacy EQ High", -6.0f, 6.0f, 0.1f, 1.0f, 0.0f);
    addFloat (layout, "eqAir", "Legacy EQ Air", -3.0f, 6.0f, 0.1f, 1.0f, 0.0f);

    addBool (layout, "compIn", "Comp In", false);
    addBool (layout, "compPeakClip", "Peak Clip In", false);
    addBool (layout, "compAutoRelease", "Comp Auto Release", false);
    addFloat (layout, "compThreshold", "Comp Threshold", 0.0f, 40.0f, 0.1f, 1.0f, 0.0f);
    addFloat (layout, "compRange", "Comp Range", 0.0f, 40.0f, 0.1f, 1.0f, 40.0f);
    addFloat (layout, "compMakeup", "Comp Makeup", 0.0f, 40.0f, 0.1f, 1.0f, 0.0f);
    addFloat (layout, "compAttack", "Comp Attack", 0.0f, 6.0f, 1.0f, 1.0f, 5.0f);
    addFloat (layout, "compRatio", "Comp Ratio", 0.0f, 2.0f, 1.0f, 1.0f, 0.0f);
    addFloat (layout, "compRelease", "Comp Release", 0.0f, 6.0f, 1.0f, 1.0f, 5.0f);
    addFloat (layout, "compMix", "Comp Mix", 0.0f, 100.0f, 0.1f, 1.0f, 100.0f);
    addFloat (layout, "compSidechainHP", "Comp Sidechain HP", 0.0f, 2000.0f, 1.0f, 0.45f, 0.0f);

    addFloat (layout, "satDrive", "Sat Drive", 0.0f, 100.0f, 0.1f, 1.0f, 0.0f);
    addFloat (layout, "satMix", "Sat Mix", 0.0f, 100.0f, 0.1f, 1.0f, 0.0f);
    addFloat (layout, "satColor", "Sat Colour", -100.0f, 100.0f, 0.1f, 1.0f, 20.0f);
    addFloat (layout, "satTone", "Sat Tone", -100.0f, 100.0f, 0.1f, 1.0f, 20.0f);
    addFloat (layout, "satOutput", "Sat Output", -6.0f, 6.0f, 0.1f, 1.0f, 0.0f);
    addInt (layout, "satBandCount", "Sat Band Count", 1, 3, 1);
    addFloat (layout, "satCross1", "Sat Crossover 1", 40.0f, 4000.0f, 1.0f, 0.35f, 250.0f);
    addFloat (layout, "satCross2", "Sat Crossover 2", 1000.0f, 18000.0f, 1.0f, 0.35f, 4000.0f);
    addChoice (layout, "satSlope", "Sat Crossover Slope", satSlopeNames(), 2);

    for (int band = 1; band <= 3; ++band)
    {
        addInt (layout, bandParameterId ("satB", band, "Style"), bandName ("Sat Band ", band, "Style"), 0, 5, 2);
        addFloat (layout, bandParameterId ("satB", band, "Drive"), bandName ("Sat Band ", band, "Drive"), 0.0f, 100.0f, 0.1f, 1.0f, 0.0f);
        addFloat (layout, bandParameterId ("satB", band, "Mix"), bandName ("Sat Band ", band, "Mix"), 0.0f, 100.0f, 0.1f, 1.0f, 100.0f);
        addFloat (layout, bandParameterId ("satB", band, "Level"), bandName ("Sat Band ", band, "Level"), -12.0f, 12.0f, 0.1f, 1.0f, 0.0f);
        addFloat (layout, bandParameterId ("satB", band, "Feedback"), bandName ("Sat Band ", band, "Feedback"), 0.0f, 100.0f, 0.1f, 1.0f, 0.0f);
        addFloat (layout, bandParameterId ("satB", band, "FeedbackFreq"), bandName ("Sat Band ", band, "Feedback Freq"), 20.0f, 20000.0f, 1.0f, 0.28f, 250.0f);
        addFloat (layout, bandParameterId ("satB", band, "Dynamics"), bandName ("Sat Band ", band, "Dynamics"), -1.0f, 1.0f, 0.001f, 1.0f, 0.0f);
        addFloat (layout, bandParameterId ("satB", band, "Bass"), bandName ("Sat Band ", band, "Bass"), -12.0f, 12.0f, 0.01f, 1.0f, 0.0f);
        addFloat (layout, bandParameterId ("satB", band, "Mid"), bandName ("Sat Band ", band, "Mid"), -12.0f, 12.0f, 0.01f, 1.0f, 0.0f);
        addFloat (layout, bandParameterId ("satB", band, "Treble"), bandName ("Sat Band ", band, "Treble"), -12.0f, 12.0f, 0.01f, 1.0f, 0.0f);
        addFloat (layout, bandParameterId ("satB", band, "Presence"), bandName ("Sat Band ", band, "Presence"), -12.0f, 12.0f, 0.01f, 1.0f, 0.0f);
    }

    addFloat (layout, "imageWidth", "Legacy Image Width", 0.0f, 100.0f, 0.1f, 1.0f, 50.0f);
    addFloat (layout, "imageLowMono", "Legacy Image Low Mono", 40.0f, 250.0f, 1.0f, 1.0f, 120.0f);
    addFloat (layout, "imageStereoize", "Image Stereoize", 0.0f, 100.0f, 0.1f, 1.0f, 0.0f);
    addFloat (layout, "imageAir", "Legacy Image Air", -100.0f, 100.0f, 0.1f, 1.0f, 0.0f);
    addFloat (layout, "imageTrim", "Image Trim", -6.0f, 6.0f, 0.1f, 1.0f, 0.0f);
    addFloat (layout, "imageCross1", "Image Crossover 1", 30.0f, 1000.0f, 1.0f, 0.35f, 140.0f);
    addFloat (layout, "imageCross2", "Image Crossover 2", 250.0f, 6000.0f, 1.0f, 0.35f, 2000.0f);
    addFloat (layout, "imageCross3", "Image Crossover 3", 1000.0f, 18000.0f, 1.0f, 0.35f, 10000.0f);
    for (int band = 1; band <= 4; ++band)
        addFloat (layout, bandParameterId ("imageB", band, "Width"), bandName ("Image Band ", band, "Width"), -100.0f, 100.0f, 0.1f, 1.0f, 0.0f);
    addBool (layout, "imageSoloOn", "Image Band Solo", false);
    addInt (layout, "imageSoloBand", "Image Solo Band", 0, 3, 0);

    addFloat (layout, "limiterGain", "Limiter Gain", 0.0f, 30.0f, 0.1f, 1.0f, 0.0f);
    addFloat (layout, "limiterLookahead", "Limiter Lookahead", 0.0f, 5.0f, 0.001f, 1.0f, 0.18f);
    addFloat (layout, "limiterAttack", "Limiter Attack", 0.0f, 10000.0f, 1.0f, 0.25f, 275.0f);
    addFloat (layout, "limiterRelease", "Limiter Release", 0.0f, 10000.0f, 1.0f, 0.25f, 400.0f);
    addFloat (layout, "limiterLinkTransients", "Limiter Transient Link", 0.0f, 100.0f, 0.1f, 1.0f, 75.0f);
    addFloat (layout, "limiterLinkRelease", "Limiter Release Link", 0.0f, 100.0f, 0.1f, 1.0f, 100.0f);
    addChoice (layout, "limiterStyle", "Limiter Style", limiterStyleNames(), 0);

    return layout;
}
} // namespace corvane
