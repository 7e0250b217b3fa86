#include "PointerTestSupport.h"

#include <algorithm>
#include <map>
#include <vector>

using namespace corvane::test;
namespace palette = corvane::paletteArgb;

namespace
{
// The patches at least this big each way, left to right.
std::vector<juce::Rectangle<int>> patchesAtLeast (const juce::Image& image, const std::function<bool (juce::Colour)>& accepts, int size)
{
    std::vector<juce::Rectangle<int>> kept;
    for (const auto& p : patchesOf (image, accepts))
        if (p.getWidth() >= size && p.getHeight() >= size)
            kept.push_back (p);
    std::sort (kept.begin(), kept.end(), [] (const auto& a, const auto& b)
               { return a.getX() != b.getX() ? a.getX() < b.getX() : a.getY() < b.getY(); });
    return kept;
}

// The compressor page as a host shows it: its reduction strip, its three
// group boxes and the knobs and buttons drawn in them, all found by their
// colours in the window's pixels.
class PointerCompressor : public PointerTest
{
protected:
    void SetUp() override
    {
        PointerTest::SetUp();
        showPage (1);
    }

    static juce::Rectangle<int> strip (const juce::Image& image)
    {
        return boxOfColour (image, image.getBounds(), palette::compressorStrip, 1);
    }

    // The box fill, drawn at 0x94 over the page, under the strip (the
    // panels of the window's head come close to its colour).
    std::vector<juce::Rectangle<int>> groupBoxes (const juce::Image& image) const
    {
        const auto fill = juce::Colour (palette::background).overlaidWith (juce::Colour (palette::laneFill).withAlpha ((juce::uint8) 0x94));
        auto boxes = patchesAtLeast (image, matching (fill, 2), juce::roundToInt (150.0f * scale()));
        const auto below = strip (image).getBottom();
        boxes.erase (std::remove_if (boxes.begin(), boxes.end(), [below] (const auto& b)
                                     { return b.getY() < below; }),
                     boxes.end());
        return boxes;
    }

    // A knob's face, rim and track; the blended edges of the track can cut
    // off its middle, which then lies inside the patch of its rim.
    std::vector<juce::Rectangle<int>> knobs (const juce::Image& image) const
    {
        const auto face = matching (juce::Colour (palette::knobFace), 0), rim = matching (juce::Colour (palette::knobRim), 1), track = matching (juce::Colour (palette::knobTrack), 1);
        const auto patches = patchesAtLeast (
            image,
            [&] (juce::Colour c)
            { return face (c) || rim (c) || track (c); },
            juce::roundToInt (30.0f * scale()));
        std::vector<juce::Rectangle<int>> whole;
        for (const auto& p : patches)
            if (std::none_of (patches.begin(), patches.end(), [&p] (const auto& other)
                              { return other != p && other.contains (p); }))
                whole.push_back (p);
        return whole;
    }

    // A button's face, whichever state it shows.
    std::vector<juce::Rectangle<int>> buttonFaces (const juce::Image& image) const
    {
        const auto idle = matching (juce::Colour (palette::buttonIdle), 1), on = matching (juce::Colour (palette::buttonOn), 1), hover = matching (juce::Colour (palette::buttonHover), 1);
        return patchesAtLeast (
            image,
            [&] (juce::Colour c)
            { return idle (c) || on (c) || hover (c); },
            juce::roundToInt (20.0f * scale()));
    }

    // The name of the control a press reaches: a knob's parameter id or a button's text.
    juce::String controlAt (juce::Point<float> p)
    {
        auto* c = componentAt (p);
        for (int i = 0; i < CorvaneAudioProcessorEditor::numKnobs; ++i)
            if (c == &editor->getPageKnob (i).slider)
                return boundId (editor->getPageKnob (i));
        if (auto* button = dynamic_cast<juce::Button*> (c))
            return button->getButtonText();
        return c == nullptr ? "nothing" : "a " + juce::String (typeid (*c).name());
    }

    std::map<juce::String, float> parameterValues() const
    {
        std::map<juce::String, float> values;
        for (auto* p : processor.getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
                values[withId->getParameterID()] = p->getValue();
        return values;
    }
};
} // namespace

// Every knob and both buttons are drawn inside the box of their column,
// and a press anywhere on what is drawn of one reaches it.
TEST_P (PointerCompressor, KnobsAndButtonsArePressedWhereTheyAreDrawn)
{
    struct Column
    {
        const char* caption;
        std::vector<juce::String> controls; // knobs by parameter id, buttons by text
    };
    const Column columns[] = { { "INPUT", { "compThreshold", "compAttack", "COMP IN" } },
                               { "GLUE", { "compRange", "compRatio", "compSidechainHP", "compMix" } },
                               { "OUTPUT", { "compMakeup", "compRelease", "PEAKCLIP" } } };

    for (const auto switchedOn : { false, true })
    {
        setPlain ("compIn", switchedOn ? 1.0f : 0.0f);
        setPlain ("compPeakClip", switchedOn ? 1.0f : 0.0f);
        const auto image = render();
        const auto boxes = groupBoxes (image);
        ASSERT_EQ (boxes.size(), 3u) << "group boxes drawn";

        std::map<juce::String, int> found;
        std::vector<juce::Rectangle<int>> drawn = knobs (image);
        for (const auto& face : buttonFaces (image))
            if (std::any_of (boxes.begin(), boxes.end(), [&] (const auto& b)
                             { return b.intersects (face); }))
                drawn.push_back (face);

        for (const auto& control : drawn)
        {
            const auto points = pressPoints (control);
            const auto name = controlAt (points[0]);
            for (size_t i = 1; i < points.size(); ++i)
                EXPECT_EQ (controlAt (points[i]), name) << pointNames[i] << " of " << control.toString() << ", whose centre reaches " << name;
            ++found[name];

            const auto column = std::find_if (std::begin (columns), std::end (columns), [&] (const Column& c)
                                              { return std::find (c.controls.begin(), c.controls.end(), name) != c.controls.end(); });
            if (column == std::end (columns))
            {
                ADD_FAILURE() << "the press on " << control.toString() << " reaches " << name;
                continue;
            }
            const auto& box = boxes[(size_t) (column - std::begin (columns))];
            EXPECT_TRUE (box.contains (control)) << name << " drawn at " << control.toString() << " outside the " << column->caption << " box " << box.toString();
        }

        for (const auto& column : columns)
            for (const auto& name : column.controls)
                EXPECT_EQ (found[name], 1) << name << " drawn and reached, switches " << (switchedOn ? "on" : "off");
    }
}

// The strip only shows the reduction: presses, drags and a double-click on
// it leave every parameter as it was.
TEST_P (PointerCompressor, PointerOnTheStripChangesNothing)
{
    const auto image = render();
    const auto drawn = strip (image);
    ASSERT_FALSE (drawn.isEmpty());
    const auto before = parameterValues();
    const auto points = pressPoints (drawn, 2);
    for (size_t i = 0; i < points.size(); ++i)
    {
        ASSERT_EQ (controlAt (points[i]), controlAt (points[0])) << "a control lies over the strip at " << pointNames[i];
        press (points[i]);
        drag (points[(i + 1) % points.size()]);
        drag (points[(i + 2) % points.size()]);
        release (points[(i + 2) % points.size()]);
    }
    click (points[0], 2);
    EXPECT_EQ (parameterValues(), before);
}

INSTANTIATE_TEST_SUITE_P (GuiSizes, PointerCompressor, guiSizes, guiSizeName);
