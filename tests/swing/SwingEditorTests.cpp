/*
 * Builds a fresh processor and its editor for each test and checks the editor from outside: the
 * window size each scale button gives, a layout kept in design units that a single transform
 * scales, which controls each page shows, presets that write swing in one gesture, the slider and
 * bypass tied to their parameters, and painted colours sampled at fixed pixels. Tests drive the
 * editor through onClick, setValue and the processor-side setters, then read back sizes,
 * visibility, parameter values or pixels.
 */
#include "PixelExpectations.h"
#include "ScaledRendering.h"
#include "SwingEditor.h"
#include "SwingTestSupport.h"
#include "TestEnvironment.h"

using namespace swingtest;

namespace
{
// Counts the processor's parameter-change callbacks and its gesture begin and end callbacks, so a
// test can check that each preset click is one bracketed gesture.
struct GestureCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }
    int changes = 0, begins = 0, ends = 0;
};

// Members are built in the order declared and destroyed in reverse, so the GUI initialiser
// outlives the processor and the editor, and the editor is destroyed before the processor it was
// made from.
struct EditorFixture : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    RILVO_TESTAudioProcessor processor;
    // The cast takes for granted that createEditor returns this editor type; the unique_ptr owns
    // the editor for the fixture's lifetime.
    std::unique_ptr<RILVO_TESTAudioProcessorEditor> editor { static_cast<RILVO_TESTAudioProcessorEditor*> (processor.createEditor()) };

    // Renders a whole new snapshot at scale 1 on every call, so each pixel reflects everything
    // changed since the last call.
    juce::Colour pixel (int x, int y)
    {
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        return image.getPixelAt (x, y);
    }

    // Reads the raw value in the parameter's own range, 0 to 100 as the preset and slider tests
    // show, not the normalised 0 to 1.
    float swing() const { return processor.parameters.getRawParameterValue ("swing")->load(); }
};

using veldra::test::expectColour;
}

// The design size is 620 by 360 and each button scales it: button 0 gives 465 by 270 (0.75), 1
// gives 620 by 360, 2 gives 775 by 450 (1.25) and 3 gives 930 by 540 (1.5).
TEST_F (EditorFixture, OpensAtDesignSizeAndScalesOnlyWhenAsked)
{
    EXPECT_EQ (editor->getWidth(), 620);
    EXPECT_EQ (editor->getHeight(), 360);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FALSE (editor->getScaleButton (i).getToggleState());
        EXPECT_EQ (editor->getScaleButton (i).getName(), "scale");
    }
    EXPECT_EQ (editor->getScaleButton (2).getTooltip(), "Set GUI size to 125%.");

    editor->getScaleButton (2).onClick();
    EXPECT_EQ (editor->getWidth(), 775);
    EXPECT_EQ (editor->getHeight(), 450);
    // A second click on the selected button keeps it selected, so exactly one scale button shows
    // as on.
    editor->getScaleButton (2).onClick();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (editor->getScaleButton (i).getToggleState(), i == 2);

    struct Size
    {
        int button, w, h;
    };
    // The loop ends on button 1 so that the editor is back at its design size afterwards.
    for (auto [button, w, h] : { Size { 0, 465, 270 }, Size { 3, 930, 540 }, Size { 1, 620, 360 } })
    {
        editor->getScaleButton (button).onClick();
        EXPECT_EQ (editor->getWidth(), w);
        EXPECT_EQ (editor->getHeight(), h);
    }
}

// At scale 1.5, children keep their design bounds and only the mapping to the editor's area grows,
// e.g. the slider at 150, 228, 320, 34 maps to 225, 342, 480, 51.
TEST_F (EditorFixture, LayoutStaysInDesignUnitsAndOneTransformScalesIt)
{
    editor->setUiScale (1.5f);
    EXPECT_EQ (editor->getSwingSlider().getBounds(), juce::Rectangle<int> (150, 228, 320, 34));
    EXPECT_EQ (editor->getPresetButton (3).getBounds(), juce::Rectangle<int> (401, 286, 78, 28));
    // On the screen: the design bounds times 1.5.
    EXPECT_EQ (editor->getLocalArea (&editor->getSwingSlider(), editor->getSwingSlider().getLocalBounds()), juce::Rectangle<int> (225, 342, 480, 51));
    EXPECT_EQ (editor->getLocalArea (&editor->getSeriesButton(), editor->getSeriesButton().getLocalBounds()), juce::Rectangle<int> (45, 60, 195, 60));

    editor->showSettingsPage();
    // Divided by 1.5, the back button's mapped area is 506, 42, 78, 30 in design units.
    EXPECT_EQ (editor->getLocalArea (&editor->getBackButton(), editor->getBackButton().getLocalBounds()), juce::Rectangle<int> (759, 63, 117, 45));
}

// The slider starts at 37 so that the final click on MAX visibly changes swing to 100.
TEST_F (EditorFixture, EveryScaleDrawsTheDesignScaledAndClicksReachTheControls)
{
    editor->getSwingSlider().setValue (37.0, juce::sendNotificationSync);
    const std::vector<float> scales (RILVO_TESTAudioProcessorEditor::scales.begin(), RILVO_TESTAudioProcessorEditor::scales.end());
    veldra::test::expectEveryScaleDrawsAndTakesClicks (*editor, "TAMBLE", scales, [this] (veldra::test::DesktopWindow& window, float scale)
                                                       {
        editor->showMainPage();
        window.expectClickAtScaledCentreReaches (editor->getSwingSlider(), scale, "slider");
        window.expectClickAtScaledCentreReaches (editor->getBypassButton(), scale, "BYPASS");
        for (int i = 0; i < 4; ++i)
            window.expectClickAtScaledCentreReaches (editor->getPresetButton (i), scale, "preset " + juce::String (i));
        EXPECT_FLOAT_EQ (swing(), 100.0f); // MAX, clicked last
        window.expectClickAtScaledCentreReaches (editor->getSettingsButton(), scale, "gear");
        EXPECT_TRUE (editor->isSettingsShown());
        window.expectClickAtScaledCentreReaches (editor->getBackButton(), scale, "BACK");
        EXPECT_FALSE (editor->isSettingsShown()); });
}

TEST_F (EditorFixture, PagesShowTheirOwnControls)
{
    editor->getSettingsButton().onClick();
    EXPECT_TRUE (editor->isSettingsShown());
    EXPECT_TRUE (editor->getSeriesButton().isVisible());
    EXPECT_TRUE (editor->getBackButton().isVisible());
    EXPECT_TRUE (editor->getScaleButton (0).isVisible());
    EXPECT_FALSE (editor->getSwingSlider().isVisible());
    EXPECT_FALSE (editor->getBypassButton().isVisible());
    EXPECT_FALSE (editor->getSettingsButton().isVisible());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE (editor->getPresetButton (i).isVisible());

    editor->getBackButton().onClick();
    EXPECT_FALSE (editor->isSettingsShown());
    EXPECT_TRUE (editor->getSwingSlider().isVisible());
    EXPECT_FALSE (editor->getBackButton().isVisible());
}

// Each preset writes its value to both the parameter and the slider, and each click must give
// exactly one begin and one end, four of each for four presets.
TEST_F (EditorFixture, PresetsWriteSwingInOneGesture)
{
    GestureCounter counter;
    processor.addListener (&counter);

    const float values[] = { 25.0f, 50.0f, 75.0f, 100.0f };
    const char* captions[] = { "LIGHT", "MEDIUM", "HEAVY", "MAX" };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (editor->getPresetButton (i).getButtonText(), captions[i]);
        editor->getPresetButton (i).onClick();
        EXPECT_FLOAT_EQ (swing(), values[i]);
        EXPECT_DOUBLE_EQ (editor->getSwingSlider().getValue(), values[i]);
    }
    EXPECT_EQ (counter.begins, 4);
    EXPECT_EQ (counter.ends, 4);
    processor.removeListener (&counter);

    EXPECT_EQ (editor->getPresetButton (1).getTooltip(), "Balanced swing. Good starting point.");
    // Preset buttons carry no component name, whereas every scale button is named "scale".
    EXPECT_EQ (editor->getPresetButton (1).getName(), "");
}

TEST_F (EditorFixture, SliderAndBypassAreBoundToTheirParameters)
{
    auto& slider = editor->getSwingSlider();
    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (slider.getMinimum(), 0.0);
    EXPECT_EQ (slider.getMaximum(), 100.0);
    EXPECT_EQ (slider.getInterval(), 1.0);
    EXPECT_TRUE (slider.isDoubleClickReturnEnabled());
    EXPECT_EQ (slider.getDoubleClickReturnValue(), 0.0);

    // A value set on the slider reaches the parameter right away because the notification is
    // synchronous.
    slider.setValue (37.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (swing(), 37.0f);

    // Bypass is set from the processor's side, so the button's toggle following it shows the
    // binding works in that direction too.
    setBypass (processor, true);
    EXPECT_TRUE (editor->getBypassButton().getToggleState());
    EXPECT_TRUE (editor->getBypassButton().getClickingTogglesState());
    EXPECT_EQ (editor->getSeriesButton().getTooltip(), "Veldra plugins by Vask");
    EXPECT_EQ (editor->getBypassButton().getTooltip(), "Turns TAMBLE on or off.");
}

TEST_F (EditorFixture, PaintsPanelSliderAndBypassDot)
{
    // With no scale set, the editor draws at design size, so these coordinates are design units.
    expectColour (pixel (40, 300), 0xFF100D18, "panel");
    expectColour (pixel (5, 5), 0xFF07050B, "background at the top");
    editor->getSwingSlider().setValue (37.0, juce::sendNotificationSync);
    veldra::test::saveSnapshotIfAsked (editor->createComponentSnapshot (editor->getLocalBounds()), "tamble-main");
    setSwing (processor, 0.0f);

    // The slider's track centre, at rest and at the top of its range.
    expectColour (pixel (310, 245), 0xFF21172F, "empty track");
    setSwing (processor, 100.0f);
    expectColour (pixel (310, 245), 0xFFA259FF, "filled track");

    // The bypass dot sits 15 units from the button's left at its vertical centre.
    expectColour (pixel (477, 57), 0xFF5D516D, "bypass off dot");
    setBypass (processor, true);
    expectColour (pixel (477, 57), 0xFF25D366, "bypass on dot");

    // Scale 1.0 is chosen after opening the settings page so that the 100% button is the lit one
    // and the 75% button is unlit.
    editor->showSettingsPage();
    editor->setUiScale (1.0f);
    expectColour (pixel (231, 231), 0xFF2B1644, "100% button on");
    expectColour (pixel (143, 231), 0xFF120D1B, "75% button off");
    veldra::test::saveSnapshotIfAsked (editor->createComponentSnapshot (editor->getLocalBounds()), "tamble-settings");
}
