/*
 * Sets up each module display test: a GUI-initialised JUCE context, a prepared processor, and a
 * ModuleDisplay wired to services that write parameters and count repaints and selection notices.
 * Tests set and read parameters through set, get and setBand, and render a page with paint, which
 * advances one frame before drawing into a fresh image. Synthetic mouse events go in through
 * press, drag and release, while near and pixel sample and compare colours.
 */
#pragma once

#include "CorvaneTestSupport.h"
#include "DisplayScale.h"
#include "ModuleDisplay.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace corvane::test
{
// A module display on a prepared processor, with a stand-in for the editor that
// writes parameters as the editor does (snapped, normalised, host-notified) and
// counts what the display asks of it.
class ModuleDisplayTest : public ::testing::Test
{
protected:
    // Declared first so the JUCE GUI context exists before the processor, display and editor
    // component are built, and is torn down after them.
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<CorvaneAudioProcessor> processor = makePrepared();
    std::vector<juce::String> writes;
    int repaints = 0;
    int selectionChanges = 0;
    // Built after the processor, the writes log and the counters it refers to, because members
    // initialise in declaration order.
    ModuleDisplay display { *processor, makeServices() };
    juce::Component editor;

    // The module areas of a 1080-pixel-wide editor.
    static juce::Rectangle<float> moduleArea (int page)
    {
        // Pages 1 and 3 get an area 528 pixels tall; every other page gets 348.
        return { 30.0f, 244.0f, 1020.0f, page == 1 || page == 3 ? 528.0f : 348.0f };
    }

    DisplayServices makeServices()
    {
        DisplayServices services;
        // Records the id before writing, then snaps the value to the parameter's legal range and
        // step and sets it in normalised form; a 2.6 for compAttack, whose step is 1, is stored as
        // 3.
        services.setParameterValue = [this] (const veldra::param::ParameterAccess& access, float value)
        {
            writes.push_back (access.id());
            auto& parameter = access.parameter();
            parameter.setValueNotifyingHost (parameter.convertTo0to1 (parameter.getNormalisableRange().snapToLegalValue (value)));
        };
        services.selectionChanged = [this]
        { ++selectionChanges; };
        services.repaint = [this]
        { ++repaints; };
        return services;
    }

    void set (const juce::String& id, float value) { setParameter (*processor, id, value); }
    float get (const juce::String& id) { return parameterValue (*processor, id); }

    void setBand (int band, int type, float freq, float gain, bool on = true)
    {
        // The band argument is zero-based and the prefix is one-based, so band 0 writes the eqB1
        // parameters.
        const auto prefix = "eqB" + juce::String (band + 1);
        set (prefix + "Type", (float) type);
        set (prefix + "Freq", freq);
        set (prefix + "Gain", gain);
        set (prefix + "On", on ? 1.0f : 0.0f);
    }

    // One timer tick's frame of the page, painted.
    juce::Image paint (int page, juce::Rectangle<float> area, const juce::String& snapshotName = {})
    {
        // The page is set and a frame advanced before painting, so the layout and animated state
        // match what gets drawn.
        display.getState().currentPage = page;
        display.advanceFrame (area);
        // The image is cleared to transparent, 1080 pixels wide and 20 pixels taller than the
        // area's bottom edge.
        juce::Image image (juce::Image::ARGB, 1080, (int) area.getBottom() + 20, true);
        {
            // The Graphics is scoped so that it is gone before the image is saved or returned.
            juce::Graphics g (image);
            display.paintModulePage (g, area);
        }
        if (snapshotName.isNotEmpty())
            veldra::test::saveSnapshotIfAsked (image, snapshotName);
        return image;
    }

    juce::Image paint (int page, const juce::String& snapshotName = {}) { return paint (page, moduleArea (page), snapshotName); }

    // Lays the display out as a paint of the page would, without keeping the image.
    void layOut (int page) { paint (page); }

    juce::MouseEvent event (juce::Point<float> position, juce::ModifierKeys mods = {}, int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        // The editor component serves as both event and originator component, and the time is
        // taken fresh for each event.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &editor, &editor, now, position, now, clicks, false);
    }

    void press (juce::Point<float> p, juce::ModifierKeys mods = {}, int clicks = 1) { display.mouseDown (event (p, mods, clicks)); }
    void drag (juce::Point<float> p, juce::ModifierKeys mods = {}) { display.mouseDrag (event (p, mods)); }
    void release (juce::Point<float> p) { display.mouseUp (event (p)); }
};

// Every channel, alpha included, may differ by at most the tolerance, with the limit itself
// allowed.
inline bool near (juce::Colour actual, juce::Colour expected, int tolerance = 6)
{
    return std::abs (actual.getRed() - expected.getRed()) <= tolerance && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
           && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance && std::abs (actual.getAlpha() - expected.getAlpha()) <= tolerance;
}

inline juce::Colour pixel (const juce::Image& image, float x, float y)
{
    // Coordinates are cast to int, so a non-negative fractional position reads the pixel that
    // contains it.
    return image.getPixelAt ((int) x, (int) y);
}
} // namespace corvane::test
