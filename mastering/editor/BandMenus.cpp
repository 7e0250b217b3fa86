#include "ModuleDisplay.h"

#include "CorvaneParameters.h"

#include <cmath>

// The EQ band menu, the EQ display range menu, the saturation slope menu and
// the fixed saturation set-up. Item ids are grouped in hundreds per sub-menu.

namespace
{
juce::PopupMenu::Options menuOptions (juce::Component* parent, juce::Rectangle<int> screenArea, int minimumWidth)
{
    auto options = juce::PopupMenu::Options().withTargetScreenArea (screenArea).withMinimumWidth (minimumWidth);
    if (parent != nullptr)
        options = options.withParentComponent (parent);
    return options;
}

// A menu takes no look and feel from its parent component by itself; given the
// parent's (the editor's), it and its sub-menus draw in the editor's style, and
// as the parent's child it scales with the editor's design surface.
juce::PopupMenu styledFor (juce::PopupMenu menu, juce::Component* parent)
{
    if (parent != nullptr)
        menu.setLookAndFeel (&parent->getLookAndFeel());
    return menu;
}
}

juce::PopupMenu ModuleDisplay::buildBandMenu (int band) const
{
    const auto prefix = corvane::bandParameterId ("eqB", band + 1, "");
    const auto type = processor.getEqBandType (band);
    const auto slope = processor.getEqBandSlope (band);
    const auto stereo = processor.getEqBandStereoMode (band);
    const auto soloed = param ("eqSoloOn") > 0.5f && (int) std::lround (param ("eqSoloBand")) == band;
    const auto dynamic = std::abs (param (prefix + "Dyn")) > 0.01f || param (prefix + "Range") > 0.01f;

    juce::PopupMenu menu;
    menu.addItem (9, "Solo Band", true, soloed);
    menu.addSeparator();
    menu.addItem (10, "Disable");
    menu.addItem (11, "Invert Gain", typeHasGain (type));
    menu.addItem (12, "Make Dynamic", true, dynamic);
    menu.addItem (13, "Make Spectral", false);
    menu.addSeparator();

    juce::PopupMenu shape, slopes, placement;
    for (int i = 0; i < 10; ++i)
        shape.addItem (1000 + i, CorvaneAudioProcessor::getEqTypeName (i), true, i == type);
    for (int i = 0; i < 9; ++i)
        slopes.addItem (1100 + i, CorvaneAudioProcessor::getEqSlopeName (i), true, i == slope);
    for (int i = 0; i < 3; ++i)
        placement.addItem (1200 + i, CorvaneAudioProcessor::getStereoModeName (i), true, i == stereo);
    menu.addSubMenu ("Shape", shape);
    menu.addSubMenu ("Slope", slopes);
    menu.addSubMenu ("Stereo Placement", placement);
    menu.addSeparator();

    menu.addItem (20, "Reset Gain", typeHasGain (type));
    menu.addItem (21, "Delete");
    return menu;
}

void ModuleDisplay::handleBandMenuResult (int band, int itemId)
{
    if (itemId == 0 || band < 0 || band > 11)
        return;

    const auto prefix = corvane::bandParameterId ("eqB", band + 1, "");
    state.selectedEqBand = band;

    if (itemId == 9)
    {
        const auto soloed = param ("eqSoloOn") > 0.5f && (int) std::lround (param ("eqSoloBand")) == band;
        setParam ("eqSoloBand", (float) band);
        setParam ("eqSoloOn", soloed ? 0.0f : 1.0f);
    }
    else if (itemId == 10 || itemId == 21)
    {
        setParam (prefix + "On", 0.0f);
        setParam ("eqSoloOn", 0.0f);
    }
    else if (itemId == 11)
    {
        setParam (prefix + "Gain", -param (prefix + "Gain"));
    }
    else if (itemId == 12)
    {
        setParam (prefix + "Dyn", -2.0f);
        setParam (prefix + "Range", 40.0f);
    }
    else if (itemId == 20)
    {
        setParam (prefix + "Gain", 0.0f);
    }
    else if (itemId >= 1000 && itemId <= 1009)
    {
        const auto type = itemId - 1000;
        setParam (prefix + "Type", (float) type);
        if (! typeHasGain (type))
            setParam (prefix + "Gain", 0.0f);
        if (type == 0 || type == 4)
            setParam (prefix + "Q", 1.0f);
    }
    else if (itemId >= 1100 && itemId <= 1108)
    {
        setParam (prefix + "Slope", (float) (itemId - 1100));
    }
    else if (itemId >= 1200 && itemId <= 1202)
    {
        setParam (prefix + "Stereo", (float) (itemId - 1200));
    }

    if (! processor.isEqBandOn (band))
        state.selectedEqBand = -1;

    notifySelectionChanged();
    requestRepaint();
}

void ModuleDisplay::showBandMenu (int band, juce::Component* parent, juce::Point<int> screenPosition)
{
    juce::WeakReference<ModuleDisplay> display (this);
    styledFor (buildBandMenu (band), parent).showMenuAsync (menuOptions (parent, { screenPosition.x, screenPosition.y, 1, 1 }, 210), [display, band] (int result)
                                                            {
                                            if (display != nullptr)
                                                display->handleBandMenuResult (band, result); });
}

juce::PopupMenu ModuleDisplay::buildEqRangeMenu() const
{
    juce::PopupMenu menu;
    for (const auto value : { 3, 6, 12, 30 })
        menu.addItem (2000 + value, juce::String (value) + " dB", true, value == state.eqDisplayRangeDb);
    return menu;
}

void ModuleDisplay::handleEqRangeMenuResult (int itemId, juce::Button* rangeButton)
{
    if (itemId < 2003)
        return;
    state.eqDisplayRangeDb = itemId - 2000;
    if (rangeButton != nullptr)
        rangeButton->setButtonText (juce::String (state.eqDisplayRangeDb) + " dB");
    requestRepaint();
}

void ModuleDisplay::showEqRangeMenu (juce::Component& targetButton)
{
    juce::WeakReference<ModuleDisplay> display (this);
    juce::Component::SafePointer<juce::Button> button (dynamic_cast<juce::Button*> (&targetButton));
    styledFor (buildEqRangeMenu(), targetButton.getParentComponent()).showMenuAsync (menuOptions (targetButton.getParentComponent(), targetButton.getScreenBounds(), 105), [display, button] (int result)
                                                                                     {
                                          if (display != nullptr)
                                              display->handleEqRangeMenuResult (result, button.getComponent()); });
}

juce::PopupMenu ModuleDisplay::buildSatSlopeMenu() const
{
    const auto current = (int) std::lround (param ("satSlope"));
    juce::PopupMenu menu;
    const char* const names[] = { "6 dB/oct", "12 dB/oct", "24 dB/oct", "48 dB/oct" };
    for (int i = 0; i < 4; ++i)
        menu.addItem (3000 + i, names[i], true, i == current);
    return menu;
}

void ModuleDisplay::handleSatSlopeMenuResult (int itemId)
{
    if (itemId < 3000 || itemId > 3003)
        return;
    setParam ("satSlope", (float) (itemId - 3000));
    requestRepaint();
}

void ModuleDisplay::showSatSlopeMenu (juce::Component* parent, juce::Point<int> screenPosition)
{
    juce::WeakReference<ModuleDisplay> display (this);
    styledFor (buildSatSlopeMenu(), parent).showMenuAsync (menuOptions (parent, { screenPosition.x, screenPosition.y, 1, 1 }, 130), [display] (int result)
                                                           {
                                           if (display != nullptr)
                                               display->handleSatSlopeMenuResult (result); });
}

void ModuleDisplay::applySaturationSetup (int itemId)
{
    if (itemId != 2)
        return;

    const std::pair<const char*, float> common[] = {
        { "satBandCount", 1.0f },
        { "satSlope", 2.0f },
        { "satCross1", 250.0f },
        { "satCross2", 4000.0f },
        { "satOutput", 0.0f },
        { "satB1Style", 5.0f },
        { "satB1Mix", 50.0f },
        { "satB1Feedback", 0.0f },
        { "satB1FeedbackFreq", 250.0f },
        { "satB1Dynamics", 0.055f },
        { "satB1Drive", 19.1f },
        { "satB1Level", 0.0f },
        { "satB1Bass", 0.0f },
        { "satB1Mid", 1.41f },
        { "satB1Treble", 2.2f },
        { "satB1Presence", 0.0f },
    };
    for (const auto& [id, value] : common)
        setParam (id, value);

    for (const auto band : { 2, 3 })
    {
        const auto prefix = corvane::bandParameterId ("satB", band, "");
        const std::pair<const char*, float> fields[] = {
            { "Style", 5.0f },
            { "Drive", 0.0f },
            { "Mix", 100.0f },
            { "Level", 0.0f },
            { "Feedback", 0.0f },
            { "FeedbackFreq", band == 2 ? 4000.0f : 10000.0f },
            { "Dynamics", 0.0f },
            { "Bass", 0.0f },
            { "Mid", 0.0f },
            { "Treble", 0.0f },
            { "Presence", 0.0f },
        };
        for (const auto& [field, value] : fields)
            setParam (prefix + field, value);
    }

    state.selectedSatBand = 0;
    notifySelectionChanged();
    requestRepaint();
}
