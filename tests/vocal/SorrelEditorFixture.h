#pragma once

#include "PixelExpectations.h"
#include "SorrelEditor.h"
#include "SorrelTestSupport.h"
#include "TestEnvironment.h"

namespace sorrel::test
{
// Counts what the host would hear of parameter changes and gestures, and
// keeps the ids of the changed parameters in the order it heard them.
struct HostNotifications : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor* processor, int index, float) override
    {
        ++changes;
        changedIds.add (dynamic_cast<juce::RangedAudioParameter*> (processor->getParameters()[index])->getParameterID());
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }
    int changes = 0, begins = 0, ends = 0;
    juce::StringArray changedIds;
};

// An editor built headless on a fresh processor, with the user preset folder
// emptied first so every test starts without user presets.
struct SorrelEditorFixture : ::testing::Test
{
    SorrelEditorFixture()
    {
        sorrel::getUserPresetFolder().deleteRecursively();
        editor.reset (static_cast<SorrelAudioProcessorEditor*> (processor.createEditor()));
    }

    ~SorrelEditorFixture() override
    {
        editor.reset();
        sorrel::getUserPresetFolder().deleteRecursively();
    }

    juce::Image snapshot() { return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); }

    float value (const juce::String& id) { return plainValue (processor, id); }

    juce::ScopedJuceInitialiser_GUI gui;
    SorrelAudioProcessor processor;
    std::unique_ptr<SorrelAudioProcessorEditor> editor;
};

using veldra::test::expectColour;

// A mouse event on a component at a position in its own pixels.
inline juce::MouseEvent mouseAt (juce::Component& component, float x, float y)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, { x, y }, now, 1, false);
}
} // namespace sorrel::test
