/*
 * Tests the editor-frame helpers against ScaledEditor, a component that offers the setUiScale,
 * page and surface calls the helpers make, and counts them. The tests check that scale buttons are
 * set up on the surface and that their toggles follow the editor rather than the click. They check
 * that the series button launches the maker address through a replaced launcher, and that
 * showScaleChoice matches within a tolerance. They also check that the DesignSurface scales the
 * editor and hands pointer events on in design units.
 */
#include "EditorFrame.h"
#include "Platform.h"

#include <gtest/gtest.h>

namespace
{
// Counts page calls, records event positions, and sets toggles the way an editor's setUiScale
// does.
struct ScaledEditor : juce::Component
{
    void setUiScale (float s)
    {
        scale = s;
        ++calls;
        // Each button's toggle becomes whether its "scale" property matches s, so the toggle
        // reflects the editor's scale rather than the click.
        for (auto* b : buttons)
            b->setToggleState (juce::approximatelyEqual ((float) b->getProperties()["scale"], s), juce::dontSendNotification);
    }
    void showSettingsPage() { ++settingsShown; }
    void showMainPage() { ++mainShown; }
    veldra::DesignSurface& getDesignSurface() { return surface; }

    void mouseDown (const juce::MouseEvent& e) override { downAt = e.position; }
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails&) override { wheelAt = e.position; }

    float scale = 1.0f;
    int calls = 0, settingsShown = 0, mainShown = 0;
    juce::Point<float> downAt, wheelAt;
    std::vector<juce::TextButton*> buttons;
    // A 200 by 100 design, scaled by the surface test below.
    veldra::DesignSurface surface { *this, 200, 100 };
};

struct LauncherSpy
{
    LauncherSpy (bool result)
    {
        // Every launch is recorded as its arguments joined with "|", one string per call, and
        // result is returned as the launch outcome.
        veldra::platform::setLauncherForTesting ([this, result] (const juce::StringArray& args)
                                                 {
                calls.add (args.joinIntoString ("|"));
                return result; });
    }
    // Restores an empty launcher so that later calls never reach this lambda's dangling this.
    ~LauncherSpy() { veldra::platform::setLauncherForTesting ({}); }
    juce::StringArray calls;
};
}

TEST (EditorFrame, ScaleButtonIsSetUpAndNeverTogglesItself)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ScaledEditor editor;
    juce::TextButton small, large;
    small.getProperties().set ("scale", 0.9f);
    large.getProperties().set ("scale", 1.25f);
    editor.buttons = { &small, &large };

    veldra::addScaleButton (editor, small, "90%", 0.9f);
    veldra::addScaleButton (editor, large, "125%", 1.25f);

    EXPECT_EQ (small.getName(), "scale");
    EXPECT_EQ (large.getName(), "scale");
    EXPECT_EQ (small.getButtonText(), "90%");
    EXPECT_EQ (small.getTooltip(), "Set GUI size to 90%.");
    EXPECT_EQ (large.getTooltip(), "Set GUI size to 125%.");
    EXPECT_FALSE (small.getClickingTogglesState());
    EXPECT_EQ (small.getParentComponent(), &editor.surface);
    EXPECT_TRUE (small.isVisible());

    // Calling onClick directly runs the helper's handler, which calls setUiScale.
    large.onClick();
    EXPECT_FLOAT_EQ (editor.scale, 1.25f);
    EXPECT_TRUE (large.getToggleState());
    large.onClick(); // a second click on the button that is on leaves it on
    EXPECT_TRUE (large.getToggleState());
    EXPECT_FALSE (small.getToggleState());
    // Every click calls setUiScale, even when the scale does not change.
    EXPECT_EQ (editor.calls, 2);
}

TEST (EditorFrame, SeriesButtonOpensTheMakerAddressAsOneArgument)
{
    LauncherSpy spy (false); // no browser: nothing is reported and nothing breaks
    veldra::openMakerWebsite();
    ASSERT_EQ (spy.calls.size(), 1);
    // The address arrives as one argument after the launcher command, with no shell splitting.
    EXPECT_EQ (spy.calls[0], "xdg-open|" + veldra::makerWebsiteAddress());
    EXPECT_TRUE (veldra::makerWebsiteAddress().startsWith ("https://"));
}

TEST (EditorFrame, FrameButtonsAreSetUpOnTheSurface)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ScaledEditor editor;
    juce::TextButton series, settings, back;
    std::array<juce::TextButton, 4> scales;
    veldra::addFrameButtons (editor, { series, settings, back, scales }, "TAMBLE", { "75%", "100%", "125%", "150%" }, { 0.75f, 1.0f, 1.25f, 1.5f });

    EXPECT_EQ (series.getName(), "veldra");
    EXPECT_EQ (series.getButtonText(), "VELDRA");
    EXPECT_EQ (series.getTooltip(), "Veldra plugins by Vask");
    EXPECT_EQ (settings.getName(), "settings");
    EXPECT_EQ (settings.getButtonText(), "");
    EXPECT_EQ (settings.getTooltip(), "Open settings.");
    EXPECT_EQ (back.getName(), "back");
    EXPECT_EQ (back.getButtonText(), "BACK");
    EXPECT_EQ (back.getTooltip(), "Return to TAMBLE.");
    for (auto* b : { &series, &settings, &back, &scales[0], &scales[3] })
        EXPECT_EQ (b->getParentComponent(), &editor.surface);

    settings.onClick();
    back.onClick();
    scales[3].onClick();
    EXPECT_EQ (editor.settingsShown, 1);
    EXPECT_EQ (editor.mainShown, 1);
    EXPECT_FLOAT_EQ (editor.scale, 1.5f);

    // With tolerance 0.01, 1.005 is within reach of 1.0, so only button 1 is on.
    veldra::showScaleChoice (scales, { 0.9f, 1.0f, 1.25f, 1.5f }, 1.005f, 0.01f);
    EXPECT_TRUE (scales[1].getToggleState());
    EXPECT_FALSE (scales[0].getToggleState());
    // With tolerance 0, 1.005 matches no size, so every button is off.
    veldra::showScaleChoice (scales, { 0.75f, 1.0f, 1.25f, 1.5f }, 1.005f, 0.0f);
    for (auto& b : scales)
        EXPECT_FALSE (b.getToggleState());
}

TEST (EditorFrame, SurfaceScalesAndHandsItsPointerEventsToTheEditorInDesignUnits)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ScaledEditor editor;
    editor.setVisible (true);
    // The editor takes the 300 by 150 window size, while the surface keeps its 200 by 100 design
    // bounds under a 1.5 transform.
    editor.surface.setScale (1.5f, 300, 150);
    EXPECT_EQ (editor.getWidth(), 300);
    EXPECT_EQ (editor.getHeight(), 150);
    EXPECT_EQ (editor.surface.getBounds(), juce::Rectangle<int> (0, 0, 200, 100));
    EXPECT_FLOAT_EQ (editor.surface.getScale(), 1.5f);
    EXPECT_EQ (editor.surface.getBoundsInParent(), juce::Rectangle<int> (0, 0, 300, 150));

    // The surface covers the editor: a press at window pixel (150, 60) lands on it at design (100, 40).
    EXPECT_EQ (editor.getComponentAt (150, 60), &editor.surface);
    // Window pixel (150, 60) divided by 1.5 gives design point (100, 40).
    const auto local = editor.surface.getLocalPoint (&editor, juce::Point<float> (150.0f, 60.0f));
    const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), local, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &editor.surface, &editor.surface, juce::Time(), local, juce::Time(), 1, false);
    // The surface passes the press and the wheel on to the editor, which records them at (100,
    // 40).
    editor.surface.mouseDown (press);
    editor.surface.mouseWheelMove (press, {});
    EXPECT_EQ (editor.downAt, juce::Point<float> (100.0f, 40.0f));
    EXPECT_EQ (editor.wheelAt, juce::Point<float> (100.0f, 40.0f));
}
