/*
 * Editor test scaffolding. HostNotificationCounter listens to a processor for as long as it exists
 * and counts parameter changes and gestures. EditorFixture owns a GUI initialiser, a processor and
 * an editor, and swaps the editor's file chooser and report dialogs for recorders, so tests can
 * check what would have been shown. setPlain and plain write and read parameters in their plain
 * units. The fixture also makes snapshots, synthetic left-button presses and small WAV files. Free
 * helpers look up parameter handles by id, give a knob's bound id, compare bounds and read alpha
 * as 8 bits.
 */
#pragma once

#include "CorvaneEditor.h"
#include "PixelExpectations.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace corvane::test
{
// Counts host notifications and change gestures of one processor.
struct HostNotificationCounter : juce::AudioProcessorListener
{
    // Registration and removal are tied to the object's lifetime, so its scope is the counting
    // window. It holds a reference, so it must not outlive the processor.
    explicit HostNotificationCounter (juce::AudioProcessor& p)
        : processor (p) { processor.addListener (this); }
    ~HostNotificationCounter() override { processor.removeListener (this); }

    // Each notified change adds one. Begin and end each add one to gestures, so a full gesture
    // counts two.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestures; }

    juce::AudioProcessor& processor;
    int changes = 0, gestures = 0;
};

// A processor with an editor built directly on it; dialogs are recorded instead of shown.
struct EditorFixture : ::testing::Test
{
    // Declared first, so it is built before the processor and editor and destroyed after them, in
    // reverse member order.
    juce::ScopedJuceInitialiser_GUI gui;
    CorvaneAudioProcessor processor;
    // Declared after the processor, so the editor is destroyed before the processor it refers to.
    std::unique_ptr<CorvaneAudioProcessorEditor> editor;
    juce::StringArray reportsShown;
    int choosersLaunched = 0;

    EditorFixture()
    {
        editor = std::make_unique<CorvaneAudioProcessorEditor> (processor);
        CorvaneAudioProcessorEditor::Dialogs dialogs;
        // The chooser is only counted. Its completion callback is never called, so no file is ever
        // chosen through it.
        dialogs.launchChooser = [this] (juce::FileChooser&, std::function<void (const juce::FileChooser&)>)
        { ++choosersLaunched; };
        // Each report is stored as its title and message joined by a newline.
        dialogs.showReport = [this] (const juce::String& title, const juce::String& message)
        { reportsShown.add (title + "\n" + message); };
        editor->setDialogsForTesting (std::move (dialogs));
    }

    void setPlain (const juce::String& id, float plainValue)
    {
        auto* parameter = processor.parameters.getParameter (id);
        // A fatal assertion here leaves only this helper. The calling test goes on, with the
        // failure recorded.
        ASSERT_NE (parameter, nullptr) << id;
        // The plain value is converted to 0..1 and sent with host notification, so listeners and
        // counters see it like a host edit.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    float plain (const juce::String& id) const
    {
        return processor.parameters.getRawParameterValue (id)->load();
    }

    juce::Image snapshot (const juce::String& name = {})
    {
        // Snapshot of the whole editor, children included, at scale 1. It is saved only when a
        // name is given and saveSnapshotIfAsked chooses to write it.
        auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        if (name.isNotEmpty())
            veldra::test::saveSnapshotIfAsked (image, name);
        return image;
    }

    // A press of the left button at a point of the editor.
    juce::MouseEvent pressAt (juce::Point<int> position, int clicks = 1)
    {
        // The same point and time serve as the event's position and mouse-down position, and the
        // editor is both source and event component. Pass clicks = 2 for a double click.
        const auto p = position.toFloat();
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, editor.get(), editor.get(), now, p, now, clicks, false);
    }

    // A short stereo WAV in the test's sandbox.
    juce::File writeWav (const juce::String& name, float level = 0.5f, double seconds = 1.0)
    {
        const auto file = veldra::test::sandboxFolder().getChildFile (name);
        // Deleted first because a juce::FileOutputStream on an existing file writes after its
        // current end.
        file.deleteFile();
        const double rate = 44100.0;
        // For example, the default 1.0 second gives 44100 frames of a 440 Hz sine. The right
        // channel is 0.8 times the left, written as 24-bit stereo.
        const auto frames = (int) (rate * seconds);
        juce::AudioBuffer<float> audio (2, frames);
        for (int n = 0; n < frames; ++n)
        {
            const auto s = level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * n / rate);
            audio.setSample (0, n, s);
            audio.setSample (1, n, 0.8f * s);
        }
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate, 2, 24, {}, 0));
        // If no writer could be made, the file is still returned but nothing was written to it.
        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer (audio, 0, frames);
        return file;
    }
};

// The handle of the parameter with this id; null when there is none.
inline const veldra::param::ParameterAccess* handleWithId (const CorvaneAudioProcessor& processor, const juce::String& id)
{
    // Every handle is visited. When ids repeat the last match wins, and the result stays null if
    // none matches.
    const veldra::param::ParameterAccess* found = nullptr;
    processor.handles.forEach ([&] (const veldra::param::ParameterAccess& handle)
                               {
                                   if (handle.id() == id)
                                       found = &handle; });
    return found;
}

// The id of the parameter a knob is bound to; empty while it is unbound.
inline juce::String boundId (const PageKnob& knob)
{
    return knob.spec.parameter != nullptr ? knob.spec.parameter->id() : juce::String();
}

inline void expectBounds (const juce::Component& c, juce::Rectangle<int> expected, const char* what)
{
    // The failure message names the component and prints its actual bounds.
    EXPECT_EQ (c.getBounds(), expected) << what << ": " << c.getBounds().toString();
}

using veldra::test::expectColour;

// Alpha as the component stores it, in 8 bits.
inline int alpha8 (const juce::Component& c)
{
    // For example, alpha 0.5 gives 127.5, which roundToInt makes 128.
    return juce::roundToInt (c.getAlpha() * 255.0f);
}
}
