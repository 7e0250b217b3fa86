#include "ModuleDisplay.h"

#include "CorvaneParameters.h"

#include <cmath>

// The EQ band menu, the EQ display range menu, the saturation slope menu and
// the fixed saturation set-up. Item ids are grouped in hundreds per sub-menu.

namespace params = corvane::params;
namespace eq = params::eqBand;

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
    const auto id = [band] (const auto& field)
    { return corvane::bandParameterId (field, band + 1); };
    const auto type = processor.getEqBandType (band);
    const auto slope = processor.getEqBandSlope (band);
    const auto stereo = processor.getEqBandStereoMode (band);
    const auto soloed = param (params::eqSoloOn.id) > 0.5f && (int) std::lround (param (params::eqSoloBand.id)) == band;
    const auto dynamic = std::abs (param (id (eq::dyn))) > 0.01f || param (id (eq::range)) > 0.01f;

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

    const auto id = [band] (const auto& field)
    { return corvane::bandParameterId (field, band + 1); };
    state.selectedEqBand = band;

    if (itemId == 9)
    {
        const auto soloed = param (params::eqSoloOn.id) > 0.5f && (int) std::lround (param (params::eqSoloBand.id)) == band;
        setParam (params::eqSoloBand.id, (float) band);
        setParam (params::eqSoloOn.id, soloed ? 0.0f : 1.0f);
    }
    else if (itemId == 10 || itemId == 21)
    {
        setParam (id (eq::on), 0.0f);
        setParam (params::eqSoloOn.id, 0.0f);
    }
    else if (itemId == 11)
    {
        setParam (id (eq::gain), -param (id (eq::gain)));
    }
    else if (itemId == 12)
    {
        setParam (id (eq::dyn), -2.0f);
        setParam (id (eq::range), 40.0f);
    }
    else if (itemId == 20)
    {
        setParam (id (eq::gain), 0.0f);
    }
    else if (itemId >= 1000 && itemId <= 1009)
    {
        const auto type = itemId - 1000;
        setParam (id (eq::type), (float) type);
        if (! typeHasGain (type))
            setParam (id (eq::gain), 0.0f);
        if (type == 0 || type == 4)
            setParam (id (eq::q), 1.0f);
    }
    else if (itemId >= 1100 && itemId <= 1108)
    {
        setParam (id (eq::slope), (float) (itemId - 1100));
    }
    else if (itemId >= 1200 && itemId <= 1202)
    {
        setParam (id (eq::stereo), (float) (itemId - 1200));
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
    const auto current = (int) std::lround (param (params::satSlope.id));
    juce::PopupMenu menu;
    for (int i = 0; i < (int) std::size (params::satSlopeTexts); ++i)
        menu.addItem (3000 + i, params::satSlopeTexts[i], true, i == current);
    return menu;
}

void ModuleDisplay::handleSatSlopeMenuResult (int itemId)
{
    if (itemId < 3000 || itemId > 3003)
        return;
    setParam (params::satSlope.id, (float) (itemId - 3000));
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

    namespace sat = params::satBand;
    const auto band1 = [] (const auto& field)
    { return corvane::bandParameterId (field, 1); };
    const std::pair<juce::String, float> common[] = {
        { params::satBandCount.id, 1.0f },
        { params::satSlope.id, 2.0f },
        { params::satCross1.id, 250.0f },
        { params::satCross2.id, 4000.0f },
        { params::satOutput.id, 0.0f },
        { band1 (sat::style), 5.0f },
        { band1 (sat::mix), 50.0f },
        { band1 (sat::feedback), 0.0f },
        { band1 (sat::feedbackFreq), 250.0f },
        { band1 (sat::dynamics), 0.055f },
        { band1 (sat::drive), 19.1f },
        { band1 (sat::level), 0.0f },
        { band1 (sat::bass), 0.0f },
        { band1 (sat::mid), 1.41f },
        { band1 (sat::treble), 2.2f },
        { band1 (sat::presence), 0.0f },
    };
    for (const auto& [id, value] : common)
        setParam (id, value);

    for (const auto band : { 2, 3 })
    {
        const std::pair<const params::BandField<params::Float>*, float> fields[] = {
            { &sat::drive, 0.0f },
            { &sat::mix, 100.0f },
            { &sat::level, 0.0f },
            { &sat::feedback, 0.0f },
            { &sat::feedbackFreq, band == 2 ? 4000.0f : 10000.0f },
            { &sat::dynamics, 0.0f },
            { &sat::bass, 0.0f },
            { &sat::mid, 0.0f },
            { &sat::treble, 0.0f },
            { &sat::presence, 0.0f },
        };
        setParam (corvane::bandParameterId (sat::style, band), 5.0f);
        for (const auto& [field, value] : fields)
            setParam (corvane::bandParameterId (*field, band), value);
    }

    state.selectedSatBand = 0;
    notifySelectionChanged();
    requestRepaint();
}
