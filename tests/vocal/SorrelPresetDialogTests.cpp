#include "MessageLoop.h"
#include "ScaledRendering.h"
#include "SorrelEditorFixture.h"

using namespace sorrel::test;

namespace
{
// The editor in a window of its own, as a host shows it; SAVE's dialog needs a display.
struct SorrelPresetDialog : SorrelEditorFixture
{
    SorrelPresetDialog()
    {
        veldra::test::ignoreXErrors();
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    ~SorrelPresetDialog() override
    {
        delete dialog.getComponent();
        editor->removeFromDesktop();
    }

    // Presses SAVE, lets the dialog settle as a user would see it, and waits
    // until the name field holds the keyboard focus (at once, or once a window
    // manager has shown the window).
    ::testing::AssertionResult openDialog()
    {
        editor->getSavePresetButton().onClick();
        dialog = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        if (dialog == nullptr || dialog->getPeer() == nullptr || dialog->getTextEditor ("presetName") == nullptr)
            return ::testing::AssertionFailure() << "SAVE opened no dialog with a name field";
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        if (! veldra::test::runMessageLoopUntil ([this]
                                                 { return dialog->getTextEditor ("presetName")->hasKeyboardFocus (false); },
                                                 5000))
            return ::testing::AssertionFailure() << "the name field never took the keyboard focus";
        return ::testing::AssertionSuccess();
    }

    // Key presses as the X server hands them to the window that has the focus;
    // no message runs between the focus check and the keys.
    void press (const juce::String& text, int finalKey)
    {
        auto* window = dialog->getPeer();
        for (auto c : text)
            window->handleKeyPress ((int) c, c);
        window->handleKeyPress (finalKey, 0);
    }

    juce::String presetFileNames() const
    {
        juce::StringArray names;
        for (const auto& file : sorrel::getUserPresetFolder().findChildFiles (juce::File::findFiles, false))
            names.add (file.getFileName());
        return names.joinIntoString ("|");
    }

    juce::Component::SafePointer<juce::AlertWindow> dialog;
};
} // namespace

TEST_F (SorrelPresetDialog, TypedNameGoesIntoTheFieldAndReturnSavesIt)
{
    struct Case
    {
        const char* typed;
        int key;
        const char* files;
    };
    const Case cases[] = {
        { "Lead Vocal", juce::KeyPress::returnKey, "Lead Vocal.sorrelpreset" },
        { "Throwaway", juce::KeyPress::escapeKey, "" },
    };
    for (const auto& c : cases)
    {
        sorrel::getUserPresetFolder().deleteRecursively();
        EXPECT_TRUE (openDialog()) << c.typed;
        ASSERT_NE (dialog, nullptr);
        press (c.typed, c.key);
        EXPECT_TRUE (veldra::test::runMessageLoopUntil ([this]
                                                        { return dialog == nullptr; },
                                                        5000))
            << c.typed << ": the dialog stays open";
        EXPECT_EQ (presetFileNames(), juce::String (c.files)) << c.typed;
    }
    EXPECT_EQ (editor->getPresetBox().getText(), "Lead Vocal");
}
