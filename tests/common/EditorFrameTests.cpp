#include "EditorFrame.h"
#include "Platform.h"

#include <gtest/gtest.h>

namespace
{
struct ScaledEditor : juce::Component
{
    void setUiScale (float s)
    {
        scale = s;
        ++calls;
        for (auto* b : buttons)
            b->setToggleState (juce::approximatelyEqual ((float) b->getProperties()["scale"], s), juce::dontSendNotification);
    }
    float scale = 1.0f;
    int calls = 0;
    std::vector<juce::TextButton*> buttons;
};

struct LauncherSpy
{
    LauncherSpy (bool result)
    {
        veldra::platform::setLauncherForTesting ([this, result] (const juce::StringArray& args)
                                                 {
                calls.add (args.joinIntoString ("|"));
                return result; });
    }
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
    EXPECT_EQ (small.getParentComponent(), &editor);
    EXPECT_TRUE (small.isVisible());

    large.onClick();
    EXPECT_FLOAT_EQ (editor.scale, 1.25f);
    EXPECT_TRUE (large.getToggleState());
    large.onClick(); // a second click on the button that is on leaves it on
    EXPECT_TRUE (large.getToggleState());
    EXPECT_FALSE (small.getToggleState());
    EXPECT_EQ (editor.calls, 2);
}

TEST (EditorFrame, SeriesButtonOpensTheMakerAddressAsOneArgument)
{
    LauncherSpy spy (false); // no browser: nothing is reported and nothing breaks
    veldra::openMakerWebsite();
    ASSERT_EQ (spy.calls.size(), 1);
    EXPECT_EQ (spy.calls[0], "xdg-open|" + veldra::makerWebsiteAddress());
    EXPECT_TRUE (veldra::makerWebsiteAddress().startsWith ("https://"));
}
