/*
 * Drives the editor of a fresh processor through its fixture and checks what a user sees and what
 * reaches the parameters. It covers the design layout and captions at open, switching between the
 * main and settings pages, the four UI scales, parameter bindings in both directions, the refresh
 * timer, the MAGIC pass status, and sampled pixels of both pages. Knob values and read-outs after
 * automation are checked only after the test itself calls timerCallback or refreshToggles. The
 * bypass button, by contrast, is expected to follow its parameter at once.
 */
#include "ScaledRendering.h"
#include "SorrelEditorFixture.h"

using namespace sorrel::test;

namespace
{
using Editor = SorrelAudioProcessorEditor;

// Antialiased edges and blends may differ by a unit or two per channel.
void expectNear (juce::Colour actual, juce::uint32 expected, const juce::String& where, int tolerance = 2)
{
    // Checks alpha as well as colour, unlike the colour-only helper in the look-and-feel tests.
    veldra::test::expectColourNear (actual, juce::Colour (expected), where, tolerance, veldra::test::ChannelsCompared::colourAndAlpha);
}

// Empty subclass, so the tests below report under the name SorrelEditor while sharing the
// fixture's processor, editor and preset-folder cleanup.
struct SorrelEditor : SorrelEditorFixture
{
};
} // namespace

// Design size is 760 by 720, and the 100% button, index 1 of the four, starts selected.
TEST_F (SorrelEditor, OpensOnTheMainPageAtDesignSize)
{
    EXPECT_NE (dynamic_cast<Editor*> (editor.get()), nullptr);
    EXPECT_EQ (editor->getWidth(), 760);
    EXPECT_EQ (editor->getHeight(), 720);
    EXPECT_FALSE (editor->isResizable());
    EXPECT_FALSE (editor->isSettingsShown());
    EXPECT_TRUE (editor->isTimerRunning());
    // An interval of 66 ms gives the refresh timer roughly fifteen ticks a second.
    EXPECT_EQ (editor->getTimerInterval(), 66);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (editor->getScaleButton (i).getToggleState(), i == 1) << i;

    // Holds a reference, so each row names a live child of the editor; name is the component name
    // that the look and feel selects its drawing by.
    struct ButtonCase
    {
        juce::Button& button;
        const char *name, *text, *tooltip;
    };
    // The two scale buttons listed share the name "scale" and differ only in text and tooltip; FX
    // BAND has no tooltip.
    const ButtonCase buttons[] = {
        { editor->getSeriesButton(), "veldra", "VELDRA", "Veldra plugins by Vask" },
        { editor->getSettingsButton(), "settings", "", "Open settings." },
        { editor->getBackButton(), "back", "BACK", "Return to SORREL." },
        { editor->getScaleButton (0), "scale", "75%", "Set GUI size to 75%." },
        { editor->getScaleButton (3), "scale", "150%", "Set GUI size to 150%." },
        { editor->getResetButton(), "reset", "RESET", "Reset SORREL controls to default." },
        { editor->getBypassButton(), "bypass", "BYPASS", "Turns SORREL processing on or off." },
        { editor->getMagicButton(), "MAGIC", "MAGIC", "Analyse the vocal and apply a smart starting point." },
        { editor->getSavePresetButton(), "savePreset", "SAVE", "Save the current SORREL settings as a user preset." },
        { editor->getFxBandToggle(), "FX BAND", "FX BAND", "" },
    };
    for (const auto& b : buttons)
    {
        EXPECT_EQ (b.button.getName(), b.name);
        EXPECT_EQ (b.button.getButtonText(), b.text) << b.name;
        EXPECT_EQ (b.button.getTooltip(), b.tooltip) << b.name;
    }
    // Bypass toggles itself on click while scale buttons do not, so repeated clicks on a size keep
    // it selected.
    EXPECT_TRUE (editor->getBypassButton().getClickingTogglesState());
    EXPECT_FALSE (editor->getScaleButton (1).getClickingTogglesState());
    EXPECT_EQ (editor->getPresetBox().getTooltip(), "Load an SORREL preset.");
    EXPECT_EQ (editor->getPresetBox().getTextWhenNothingSelected(), "Select preset");
    EXPECT_EQ (editor->getPresetBox().getTextWhenNoChoicesAvailable(), "No presets found");
    EXPECT_EQ (editor->getMagicStatusLabel().getText(), "CLICK MAGIC WHILE VOCAL PLAYS");

    // Indexed by knob number, so both arrays need numKnobs entries in the editor's knob order;
    // TIME starts at 1/4 and MODE at CENTRE.
    const char* captions[] = { "CONTROL", "AIR", "WARMTH", "WIDTH", "OUTPUT", "DELAY", "TIME", "MODE", "FEEDBACK", "REVERB", "SIZE" };
    const char* readOuts[] = { "0%", "0%", "0%", "0%", "0.0 dB", "0%", "1/4", "CENTRE", "0%", "0%", "0%" };
    for (int i = 0; i < Editor::numKnobs; ++i)
    {
        EXPECT_EQ (editor->getCaptionLabel (i).getText(), captions[i]);
        EXPECT_EQ (editor->getValueLabel (i).getText(), readOuts[i]) << captions[i];
    }
}

TEST_F (SorrelEditor, ScaleButtonsResizeTheWholeLayout)
{
    struct Size
    {
        int button, width, height;
    };
    // Each size is the 760 by 720 design times the scale: 0.75 gives 570 by 540, 1.25 gives 950 by
    // 900, and 1.5 gives 1140 by 1080.
    for (auto [button, width, height] : { Size { 0, 570, 540 }, Size { 2, 950, 900 }, Size { 3, 1140, 1080 } })
    {
        // The second click checks that clicking the size already chosen leaves it chosen rather
        // than toggling it off.
        editor->getScaleButton (button).onClick();
        editor->getScaleButton (button).onClick();
        EXPECT_EQ (editor->getWidth(), width);
        EXPECT_EQ (editor->getHeight(), height);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (editor->getScaleButton (i).getToggleState(), i == button) << "after " << button;
    }

    // At 150 % every box keeps its design box and shows at 1.5 times it.
    EXPECT_EQ (editor->getPresetBox().getBounds(), juce::Rectangle<int> (224, 82, 230, 32));
    // Child bounds stay in design pixels at every scale; only the mapping into editor coordinates
    // changes.
    EXPECT_EQ (editor->getKnob (Editor::widthKnob).getBounds(), juce::Rectangle<int> (331, 320, 62, 62));
    EXPECT_EQ (editor->getBandSelector().getBounds(), juce::Rectangle<int> (112, 610, 536, 52));
    const auto onScreen = [this] (juce::Component& c)
    { return editor->getLocalArea (&c, c.getLocalBounds()); };
    // getLocalArea maps through that scaling, so the preset box at 224,82 sized 230 by 32 lands at
    // 336,123 sized 345 by 48, each value times 1.5.
    EXPECT_EQ (onScreen (editor->getSeriesButton()), juce::Rectangle<int> (108, 126, 198, 45));
    EXPECT_EQ (onScreen (editor->getPresetBox()), juce::Rectangle<int> (336, 123, 345, 48));
    EXPECT_EQ (onScreen (editor->getBandSelector()), juce::Rectangle<int> (168, 915, 804, 78));

    editor->showSettingsPage();
    // The settings page's BACK button follows the same rule: 646 times 1.5 is 969, and 82 times
    // 1.5 is 123.
    EXPECT_EQ (editor->getBackButton().getBounds(), juce::Rectangle<int> (646, 82, 78, 32));
    EXPECT_EQ (onScreen (editor->getBackButton()), juce::Rectangle<int> (969, 123, 117, 48));

    // Back at 1.0, design and editor coordinates coincide, so the 150% button reads its design
    // bounds directly.
    editor->setUiScale (1.0f);
    EXPECT_EQ (onScreen (editor->getScaleButton (3)), juce::Rectangle<int> (467, 330, 78, 32));
    EXPECT_EQ (editor->getWidth(), 760);
}

TEST_F (SorrelEditor, EveryScaleDrawsTheDesignScaledAndClicksReachTheControls)
{
    setParameter (processor, "polish", 60.0f);
    editor->refreshToggles();
    const std::vector<float> scales (Editor::scales.begin(), Editor::scales.end());
    // The callback receives the window and the scale in use, and each check clicks a control at
    // its centre scaled by that scale and expects the click to land on that control.
    veldra::test::expectEveryScaleDrawsAndTakesClicks (*editor, "SORREL", scales, [this] (veldra::test::DesktopWindow& window, float scale)
                                                       {
        // Each scale's pass starts on the main page; the gear click must then open settings before
        // the settings controls can be reached.
        editor->showMainPage();
        for (int i = 0; i < Editor::numKnobs; ++i)
            window.expectClickAtScaledCentreReaches (editor->getKnob (i), scale, "knob " + juce::String (i));
        window.expectClickAtScaledCentreReaches (editor->getMagicButton(), scale, "MAGIC");
        window.expectClickAtScaledCentreReaches (editor->getBypassButton(), scale, "BYPASS");
        window.expectClickAtScaledCentreReaches (editor->getBandSelector(), scale, "band selector");
        window.expectClickAtScaledCentreReaches (editor->getSettingsButton(), scale, "gear");
        ASSERT_TRUE (editor->isSettingsShown());
        // Clicking 100% sets scale 1.0 whatever scale is under test, so setUiScale restores that
        // scale before the BACK click, whose position is computed with it.
        window.expectClickAtScaledCentreReaches (editor->getScaleButton (1), scale, "100%");
        EXPECT_FLOAT_EQ (editor->getUiScale(), 1.0f);
        editor->setUiScale (scale);
        window.expectClickAtScaledCentreReaches (editor->getBackButton(), scale, "BACK");
        EXPECT_FALSE (editor->isSettingsShown()); });
}

TEST_F (SorrelEditor, PresetPlaceholderStandsWhereAChosenPresetsNameStands)
{
    // The name's first column of text: the leftmost pixel brighter than the box fill.
    const auto firstTextColumn = [this]
    {
        // Scans columns from 4 px inside the box's left edge, skipping the top and bottom 8 rows,
        // and returns the offset from the box's left; -1 means no bright pixel was found.
        const auto box = editor->getPresetBox().getBounds();
        const auto image = snapshot();
        for (int x = box.getX() + 4; x < box.getRight(); ++x)
            for (int y = box.getY() + 8; y < box.getBottom() - 8; ++y)
                if (image.getPixelAt (x, y).getBrightness() > 0.35f)
                    return x - box.getX();
        return -1;
    };
    // Id 0 clears the selection so the box shows its placeholder text; index 0 then picks the
    // first preset.
    editor->getPresetBox().setSelectedId (0, juce::dontSendNotification);
    const auto placeholder = firstTextColumn();
    editor->getPresetBox().setSelectedItemIndex (0, juce::dontSendNotification);
    ASSERT_TRUE (editor->getPresetBox().getText().isNotEmpty());
    const auto chosen = firstTextColumn();
    // Requiring at least 20 also rules out the -1 returned for a box with no bright pixel.
    EXPECT_GE (placeholder, 20);
    EXPECT_NEAR (placeholder, chosen, 2);
}

TEST_F (SorrelEditor, PagesShowTheirOwnControls)
{
    // onClick runs the handler directly, without a mouse event.
    editor->getSettingsButton().onClick();
    EXPECT_TRUE (editor->isSettingsShown());
    EXPECT_TRUE (editor->getSeriesButton().isVisible());
    EXPECT_TRUE (editor->getBackButton().isVisible());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (editor->getScaleButton (i).isVisible());

    // A sample of main-page controls, including a knob, the last caption and a value label; all
    // must hide on settings and show again after BACK.
    juce::Component* mainOnly[] = { &editor->getSettingsButton(), &editor->getPresetBox(), &editor->getSavePresetButton(), &editor->getResetButton(), &editor->getBypassButton(), &editor->getMagicButton(), &editor->getMagicStatusLabel(), &editor->getFxBandToggle(), &editor->getBandSelector(), &editor->getKnob (0), &editor->getCaptionLabel (10), &editor->getValueLabel (6) };
    for (auto* c : mainOnly)
        EXPECT_FALSE (c->isVisible()) << c->getName();

    editor->getBackButton().onClick();
    EXPECT_FALSE (editor->isSettingsShown());
    EXPECT_FALSE (editor->getBackButton().isVisible());
    EXPECT_FALSE (editor->getScaleButton (0).isVisible());
    for (auto* c : mainOnly)
        EXPECT_TRUE (c->isVisible()) << c->getName();
}

TEST_F (SorrelEditor, TimeAndModeKnobsWriteTheirChoices)
{
    auto& time = editor->getKnob (Editor::timeKnob);
    auto& mode = editor->getKnob (Editor::modeKnob);
    // TIME has sixteen choices, 0 to 15, and MODE four, 0 to 3; a double-click returns TIME to
    // choice 3, shown as 1/4.
    EXPECT_EQ (time.getMaximum(), 15.0);
    EXPECT_EQ (mode.getMaximum(), 3.0);
    EXPECT_EQ (time.getInterval(), 1.0);
    EXPECT_EQ (time.getDoubleClickReturnValue(), 3.0);
    EXPECT_EQ (mode.getDoubleClickReturnValue(), 0.0);
    EXPECT_EQ (time.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);

    HostNotifications host;
    processor.addListener (&host);
    // A synchronous set from the editor writes the parameter inside one gesture, so the host sees
    // exactly one begin and one end.
    time.setValue (15.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (value ("delayTime"), 15.0f);
    EXPECT_EQ (editor->getValueLabel (Editor::timeKnob).getText(), "1/16T");
    EXPECT_EQ (host.begins, 1);
    EXPECT_EQ (host.ends, 1);

    time.setValue (time.getDoubleClickReturnValue(), juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (value ("delayTime"), 3.0f);
    EXPECT_EQ (editor->getValueLabel (Editor::timeKnob).getText(), "1/4");

    // Automation moves the MODE knob on the next tick without writing anything back.
    setParameter (processor, "delayMode", 2.0f);
    setParameter (processor, "delayTime", 0.0f);
    // Resets the counters so that only what the tick itself sends is counted.
    host = {};
    editor->timerCallback();
    EXPECT_EQ (mode.getValue(), 2.0);
    EXPECT_EQ (editor->getValueLabel (Editor::modeKnob).getText(), "WIDE");
    // Choice 0 of TIME reads 1 BAR and choice 2 of MODE reads WIDE, and the tick sends nothing
    // back to the host.
    EXPECT_EQ (editor->getValueLabel (Editor::timeKnob).getText(), "1 BAR");
    EXPECT_EQ (host.changes, 0);
    EXPECT_EQ (host.begins, 0);
    processor.removeListener (&host);
}

TEST_F (SorrelEditor, ReadOutsFollowTheParametersOnTheTimer)
{
    struct ReadOut
    {
        const char* id;
        float value;
        int knob;
        const char* text;
    };
    // Percent read-outs round to whole numbers with halves going up: 42.5 gives 43%, 42.49 gives
    // 42%, and 0.5 gives 1%. Output shows one decimal with a plus sign above zero and no sign at
    // zero, so 2.46 gives +2.5 dB.
    const ReadOut cases[] = {
        { "polish", 42.5f, Editor::polishKnob, "43%" },
        { "polish", 42.49f, Editor::polishKnob, "42%" },
        { "reverbSize", 100.0f, Editor::sizeKnob, "100%" },
        { "feedback", 0.5f, Editor::feedbackKnob, "1%" },
        { "output", 0.0f, Editor::outputKnob, "0.0 dB" },
        { "output", 2.46f, Editor::outputKnob, "+2.5 dB" },
        { "output", -6.0f, Editor::outputKnob, "-6.0 dB" },
        { "delayMode", 3.0f, Editor::modeKnob, "MOTION" },
        { "delayTime", 10.0f, Editor::timeKnob, "1/8D" },
    };
    for (const auto& c : cases)
    {
        setParameter (processor, c.id, c.value);
        // A single tick per case is enough for the label to catch up.
        editor->timerCallback();
        EXPECT_EQ (editor->getValueLabel (c.knob).getText(), c.text) << c.id << " = " << c.value;
    }
}

TEST_F (SorrelEditor, KnobsAndTogglesAreBoundToTheirParameters)
{
    auto& polish = editor->getKnob (Editor::polishKnob);
    EXPECT_EQ (polish.getMaximum(), 100.0);
    EXPECT_NEAR (polish.getInterval(), 0.01, 1.0e-9);
    // 3.8397243 rad is 220 degrees and 8.726646 rad is 500 degrees, a 280-degree sweep that stops
    // at both ends.
    EXPECT_NEAR (polish.getRotaryParameters().startAngleRadians, 3.8397243f, 1.0e-6f);
    EXPECT_NEAR (polish.getRotaryParameters().endAngleRadians, 8.726646f, 1.0e-6f);
    EXPECT_TRUE (polish.getRotaryParameters().stopAtEnd);

    // Each of these knobs writes its value unchanged as the plain parameter value, so 37 reads
    // back as 37; output is checked separately because its range reaches down to -12.
    const std::pair<int, const char*> bound[] = { { Editor::polishKnob, "polish" }, { Editor::airKnob, "air" }, { Editor::satKnob, "sat" }, { Editor::widthKnob, "width" }, { Editor::delayKnob, "delay" }, { Editor::feedbackKnob, "feedback" }, { Editor::reverbKnob, "reverb" }, { Editor::sizeKnob, "reverbSize" } };
    for (auto [knob, id] : bound)
    {
        editor->getKnob (knob).setValue (37.0, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (value (id), 37.0f) << id;
    }
    editor->getKnob (Editor::outputKnob).setValue (-4.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (value ("output"), -4.5f);
    EXPECT_EQ (editor->getKnob (Editor::outputKnob).getMinimum(), -12.0);

    editor->getBypassButton().setToggleState (true, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (value ("bypass"), 1.0f);
    editor->getFxBandToggle().setToggleState (true, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (value ("bandEnabled"), 1.0f);

    // The bypass parameter reaches the button without a timer tick.
    setParameter (processor, "bypass", 0.0f);
    EXPECT_FALSE (editor->getBypassButton().getToggleState());
}

TEST_F (SorrelEditor, MagicStatusFollowsThePass)
{
    // The processor is prepared at 44.1 kHz with 512-sample blocks before the click starts the
    // pass.
    prepare (processor, 44100.0, 512);
    editor->getMagicButton().onClick();
    EXPECT_EQ (editor->getMagicStatusLabel().getText(), "LISTENING...");

    // 44100 * 3 + 512 = 132812 samples of silence per channel, fed in 512-sample blocks; after a
    // single tick the status reads MAGIC APPLIED and the knobs show the applied values.
    auto silence = makeSignal (2, 44100 * 3 + 512, [] (int, int)
                               { return 0.0f; });
    processInBlocks (processor, silence, 512);
    editor->timerCallback();
    EXPECT_EQ (editor->getMagicStatusLabel().getText(), "MAGIC APPLIED");
    EXPECT_EQ (editor->getValueLabel (Editor::polishKnob).getText(), "25%");
    EXPECT_EQ (editor->getValueLabel (Editor::outputKnob).getText(), "+2.0 dB");
    EXPECT_EQ (editor->getValueLabel (Editor::timeKnob).getText(), "1/8D");
    EXPECT_EQ (editor->getValueLabel (Editor::modeKnob).getText(), "PING");
    EXPECT_DOUBLE_EQ (editor->getKnob (Editor::airKnob).getValue(), 52.0);
    // The button text stays MAGIC after the pass; the status label is what reports progress.
    EXPECT_EQ (editor->getMagicButton().getButtonText(), "MAGIC");
}

TEST_F (SorrelEditor, MainPagePaintsFramePanelsAndControls)
{
    // Polish at 100 puts the CONTROL value arc at twelve o'clock while AIR stays at 0, so the same
    // pixel height samples a value arc on one knob and a bare track on the other. bandLow at 1000
    // leaves x 312 left of the band range.
    setParameter (processor, "polish", 100.0f);
    setParameter (processor, "bandLow", 1000.0f);
    editor->refreshToggles();
    // The assertions below take their own snapshot rather than reusing the saved one.
    veldra::test::saveSnapshotIfAsked (snapshot(), "sorrel-main");

    auto image = snapshot();
    expectColour (image.getPixelAt (3, 0), 0xFF070507, "gradient top");
    expectColour (image.getPixelAt (40, 250), 0xFF100D10, "frame fill");
    // The knob panel is compared with a tolerance; the other pixels must match exactly.
    expectNear (image.getPixelAt (80, 400), 0xFF0F0B0E, "knob panel");
    expectColour (image.getPixelAt (200, 112), 0xFF100D10, "series button draws no box");
    expectColour (image.getPixelAt (330, 109), 0xFF120D11, "preset selector fill");
    expectColour (image.getPixelAt (152, 328), 0xFFF23040, "CONTROL value arc at twelve o'clock");
    expectColour (image.getPixelAt (257, 328), 0xFF241E22, "AIR track arc at twelve o'clock");
    expectColour (image.getPixelAt (635, 98), 0xFF6A4A50, "bypass dot off");
    expectColour (image.getPixelAt (120, 605), 0xFF221C20, "FX BAND switch off");
    expectColour (image.getPixelAt (312, 642), 0xFF2A2227, "band track left of the range");
    expectColour (image.getPixelAt (500, 642), 0xFF5F4E56, "band range off");

    // After both parameters are turned on, refreshToggles runs before the snapshot; only the dot,
    // the switch and the band range are checked to change colour.
    setParameter (processor, "bypass", 1.0f);
    setParameter (processor, "bandEnabled", 1.0f);
    editor->refreshToggles();
    image = snapshot();
    veldra::test::saveSnapshotIfAsked (image, "sorrel-main-on");
    expectColour (image.getPixelAt (635, 98), 0xFF25D366, "bypass dot on");
    expectColour (image.getPixelAt (120, 605), 0xFFF23040, "FX BAND switch on");
    expectColour (image.getPixelAt (500, 642), 0xFFF23040, "band range on");

    editor->setUiScale (0.75f);
    veldra::test::saveSnapshotIfAsked (snapshot(), "sorrel-main-75");
}

TEST_F (SorrelEditor, SettingsPagePaintsTheCurrentSize)
{
    editor->showSettingsPage();
    veldra::test::saveSnapshotIfAsked (snapshot(), "sorrel-settings");
    const auto image = snapshot();
    // The size in use gets the same toggled fill the look-and-feel tests expect for a toggled
    // scale button, while the 75% button keeps the plain fill.
    expectColour (image.getPixelAt (295, 346), 0xFF45151C, "100% button, the size in use");
    expectColour (image.getPixelAt (207, 346), 0xFF120D11, "75% button");
    // Where the band range sits on the main page, the settings page shows the frame fill.
    expectColour (image.getPixelAt (500, 642), 0xFF100D10, "no band selector on the settings page");

    editor->setUiScale (0.75f);
    veldra::test::saveSnapshotIfAsked (snapshot(), "sorrel-settings-75");
    // The snapshot follows the editor's size, and 760 times 0.75 is 570.
    EXPECT_EQ (snapshot().getWidth(), 570);
}
