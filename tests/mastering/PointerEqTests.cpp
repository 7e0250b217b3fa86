#include "PointerTestSupport.h"

#include "MessageLoop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

using namespace corvane::test;

namespace
{
namespace palette = corvane::paletteArgb;

bool isNear (juce::Colour c, juce::Colour wanted, int tolerance)
{
    return std::abs (c.getRed() - wanted.getRed()) <= tolerance && std::abs (c.getGreen() - wanted.getGreen()) <= tolerance
           && std::abs (c.getBlue() - wanted.getBlue()) <= tolerance;
}

// The box of where an area is solidly one colour: of the pixels whose whole
// square reaching this far around them has the colour, grown back by the
// reach. Anti-aliased text whose edges pass through the colour is left out;
// a filled box is kept.
juce::Rectangle<int> boxOfSolidColour (const juce::Image& image, juce::Rectangle<int> area, juce::uint32 argb, int tolerance, int reach = 2)
{
    area = area.getIntersection (image.getBounds());
    const juce::Colour wanted (argb);
    const auto solid = [&] (int x, int y)
    {
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                if (! isNear (image.getPixelAt (x + dx, y + dy), wanted, tolerance))
                    return false;
        return true;
    };
    int left = area.getRight(), top = area.getBottom(), right = area.getX() - 1, bottom = area.getY() - 1;
    for (int y = area.getY() + reach; y < area.getBottom() - reach; ++y)
        for (int x = area.getX() + reach; x < area.getRight() - reach; ++x)
            if (solid (x, y))
            {
                left = std::min (left, x);
                right = std::max (right, x);
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }
    if (right < left)
        return {};
    return juce::Rectangle<int>::leftTopRightBottom (left - reach, top - reach, right + 1 + reach, bottom + 1 + reach);
}

// The box of the pixels of a colour within a circle (window pixels).
juce::Rectangle<int> boxOfColourWithin (const juce::Image& image, juce::Point<float> centre, float radius, juce::uint32 argb, int tolerance = 2)
{
    const juce::Colour wanted (argb);
    const auto area = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre).getSmallestIntegerContainer().getIntersection (image.getBounds());
    int left = area.getRight(), top = area.getBottom(), right = area.getX() - 1, bottom = area.getY() - 1;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (centre.getDistanceFrom ({ (float) x + 0.5f, (float) y + 0.5f }) <= radius && isNear (image.getPixelAt (x, y), wanted, tolerance))
            {
                left = std::min (left, x);
                right = std::max (right, x);
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }
    return right < left ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
}

// Three bands that draw three nodes apart: a Low Cut, whose node sits on the
// 0 dB line whatever its gain says, a Bell that lifts and a High Shelf that
// cuts. Gains are shares of the display range; each is a whole number of the
// gain's 0.1 dB steps at every range.
struct NodeCase
{
    const char* name;
    int band, type;
    float frequency, gainShare;
};

constexpr NodeCase nodeCases[] {
    { "low cut", 1, corvane::lowCut, 60.0f, 0.5f },
    { "bell", 4, corvane::bell, 700.0f, 0.5f },
    { "high shelf", 7, corvane::highShelf, 6000.0f, -1.0f / 3.0f },
};

constexpr int displayRanges[] { 3, 6, 12, 30 };

// How far from a node a press still takes it, in design units.
constexpr float hitReach = 48.0f;

juce::String bandId (int band, const char* field)
{
    return "eqB" + juce::String (band + 1) + field;
}

// A node as the page draws it: the box of its fill while it is not selected,
// and the centre of the disc it is drawn as while it is.
struct DrawnNode
{
    juce::Rectangle<int> disc;
    juce::Point<float> centre;
};

struct BandValues
{
    float frequency, gain;
};

class PointerEq : public PointerTest
{
protected:
    void SetUp() override
    {
        PointerTest::SetUp();
        showPage (0);
    }

    EqPage& eq() { return editor->getModuleDisplay().eq(); }

    // A check of every node at every display range, the bands drawn afresh for each range.
    template <typename Check>
    void forEachDrawnNode (Check&& check)
    {
        for (const auto range : displayRanges)
        {
            ASSERT_NO_FATAL_FAILURE (drawBandsAt (range));
            for (size_t n = 0; n < nodes.size(); ++n)
                check (n, nodeCases[n]);
        }
    }

    // The three bands on at a display range, chosen as its menu chooses it,
    // nothing selected, and where the plot and each case's node are drawn.
    void drawBandsAt (int range)
    {
        rangeDb = range;
        eq().handleRangeMenuResult (2000 + rangeDb, &editor->getEqRangeButton());
        for (const auto& c : nodeCases)
        {
            setPlain (bandId (c.band, "Type"), (float) c.type);
            setPlain (bandId (c.band, "Freq"), c.frequency);
            setPlain (bandId (c.band, "Gain"), c.gainShare * (float) rangeDb);
            setPlain (bandId (c.band, "On"), 1.0f);
        }

        // Each node found selected, and then, unselected, as the accent fill
        // inside that disc (the curve, drawn in the same accent, lies under
        // the node's shadow there).
        std::array<juce::Rectangle<int>, std::size (nodeCases)> selected;
        for (size_t n = 0; n < nodes.size(); ++n)
        {
            eq().setSelectedBand (nodeCases[n].band);
            selected[n] = selectedNode (render());
            ASSERT_FALSE (selected[n].isEmpty()) << nodeCases[n].name << " at " << rangeDb << " dB";
        }
        deselect();
        const auto image = render();
        plot = drawnPlot (image);
        for (size_t n = 0; n < nodes.size(); ++n)
        {
            const auto centre = selected[n].toFloat().getCentre();
            nodes[n] = { boxOfColourWithin (image, centre, 0.5f * (float) selected[n].getWidth(), palette::accent), centre };
            ASSERT_FALSE (nodes[n].disc.isEmpty()) << nodeCases[n].name << " at " << rangeDb << " dB";
        }
    }

    // No band selected or under the pointer, and the solo band on one that is
    // off, so that a press has both to set; the window painted as it now is.
    void deselect()
    {
        eq().setSelectedBand (-1);
        eq().pointer().hoveredHandle = -1;
        setPlain ("eqSoloBand", 11.0f);
        render();
    }

    BandValues valuesOf (int band) const { return { plain (bandId (band, "Freq")), plain (bandId (band, "Gain")) }; }

    void restore (int band, BandValues values)
    {
        setPlain (bandId (band, "Freq"), values.frequency);
        setPlain (bandId (band, "Gain"), values.gain);
        deselect();
    }

    // The plot as drawn: the box of its fill, inside the module panel's rounded corners.
    juce::Rectangle<int> drawnPlot (const juce::Image& image) const
    {
        const auto panel = window (editor->getModuleAreaBounds().toFloat()).reduced (14.0f * scale()).toNearestInt();
        return boxOfColour (image, panel, palette::plotFill, 1);
    }

    // The selected node: the only disc in the plot filled with the text colour.
    juce::Rectangle<int> selectedNode (const juce::Image& image) const
    {
        return boxOfColour (image, drawnPlot (image), palette::text, 2);
    }

    // What half a window pixel of the drawn plot is worth: in frequency at a
    // frequency, and in gain (the nodes span the plot's height for twice the range).
    float halfPixelOfFrequency (float hz) const { return hz * (std::pow (1000.0f, 0.5f / (float) plot.getWidth()) - 1.0f); }
    float halfPixelOfGain() const { return (float) rangeDb / (float) plot.getHeight(); }

    // How near a node that moved lies to where it should (window pixels):
    // one pixel, and down the plot half a gain step more, which at a narrow
    // range spans several pixels.
    float verticalSlack() const
    {
        const auto step = processor.parameters.getParameter (bandId (0, "Gain"))->getNormalisableRange().interval;
        return 1.0f + 0.5f * step * (float) plot.getHeight() / (2.0f * (float) rangeDb);
    }

    // One turn of the wheel with the pointer over a window pixel.
    void wheel (juce::Point<float> windowPixel, float deltaY)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        surface().mouseWheelMove (eventAt (windowPixel, juce::ModifierKeys(), 0), details);
    }

    // A double-click as a host delivers it: a click, the window painted, and a press counted twice.
    void doubleClick (juce::Point<float> windowPixel)
    {
        click (windowPixel);
        render();
        press (windowPixel, 2);
        release (windowPixel);
    }

    // The pop-up menu open over the editor, if one is.
    juce::Component* openMenu()
    {
        for (auto* child : surface().getChildren())
            if (child->getName() == "menu" && child->isVisible())
                return child;
        return nullptr;
    }

    void closeMenus()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        veldra::test::runMessageLoopUntil ([this]
                                           { return openMenu() == nullptr; },
                                           1000);
    }

    juce::String where (size_t n, const char* point) const
    {
        return juce::String (nodeCases[n].name) + " at " + juce::String (rangeDb) + " dB, " + point + " of " + nodes[n].disc.toString();
    }

    int rangeDb = 0;
    juce::Rectangle<int> plot;
    std::array<DrawnNode, std::size (nodeCases)> nodes;
};
} // namespace

TEST_P (PointerEq, APressOnADrawnNodeSelectsItsBandAndLeavesItWhereItIs)
{
    forEachDrawnNode ([&] (size_t n, const NodeCase& c)
                      {
    const auto before = valuesOf (c.band);
    for (size_t i = 0; i < 5; ++i)
    {
        press (pressPoints (nodes[n].disc)[i]);
        release();
        const auto at = where (n, pointNames[i]);
        EXPECT_EQ (eq().selectedBand(), c.band) << at;
        EXPECT_EQ (plain ("eqSoloBand"), (float) c.band) << at;
        EXPECT_NEAR (plain (bandId (c.band, "Freq")), before.frequency, halfPixelOfFrequency (before.frequency)) << at;
        EXPECT_NEAR (plain (bandId (c.band, "Gain")), before.gain, halfPixelOfGain()) << at;
        restore (c.band, before);
    } });
}

// The drag's events come faster than the window paints: none is painted
// until the node is let go.
TEST_P (PointerEq, ADragMovesTheDrawnNodeByThePointersMovementAndALowCutOnlySideways)
{
    const juce::Point<float> movement { 21.0f, -15.0f };
    forEachDrawnNode ([&] (size_t n, const NodeCase& c)
                      {
    const auto expected = c.type == corvane::lowCut ? juce::Point<float> (movement.x, 0.0f) : movement;
    const auto before = valuesOf (c.band);
    for (size_t i = 0; i < 5; ++i)
    {
        const auto from = pressPoints (nodes[n].disc)[i];
        press (from);
        for (const auto share : { 0.25f, 0.5f, 1.0f })
            drag (from + movement * share);
        release (from + movement);
        const auto moved = selectedNode (render()).toFloat().getCentre() - nodes[n].centre;
        const auto at = where (n, pointNames[i]);
        EXPECT_NEAR (moved.x, expected.x, 1.0f) << at;
        EXPECT_NEAR (moved.y, expected.y, verticalSlack()) << at;
        restore (c.band, before);
    } });
}

// Beside its disc but within reach, a press brings the node to the pointer,
// a Low Cut's along its line.
TEST_P (PointerEq, APressBesideADrawnNodeBringsItUnderThePointer)
{
    forEachDrawnNode ([&] (size_t n, const NodeCase& c)
                      {
    const auto before = valuesOf (c.band);
    const auto reach = (float) nodes[n].disc.getWidth();
    ASSERT_LT (reach, hitReach * scale());
    const std::pair<const char*, juce::Point<float>> offsets[] { { "left", { -reach, 0.0f } }, { "right", { reach, 0.0f } }, { "above", { 0.0f, -reach } }, { "below", { 0.0f, reach } } };
    for (const auto& [name, offset] : offsets)
    {
        const auto p = nodes[n].centre + offset;
        click (p);
        const auto drawn = selectedNode (render()).toFloat().getCentre();
        const auto expected = c.type == corvane::lowCut ? juce::Point<float> (p.x, nodes[n].centre.y) : p;
        const auto at = where (n, name);
        EXPECT_NEAR (drawn.x, expected.x, 1.0f) << at;
        EXPECT_NEAR (drawn.y, expected.y, verticalSlack()) << at;
        restore (c.band, before);
    } });
}

// With another band selected, so that a wheel that missed the node would
// turn that one instead.
TEST_P (PointerEq, TheWheelOverADrawnNodeTurnsItsQOrItsCutSlope)
{
    forEachDrawnNode ([&] (size_t n, const NodeCase& c)
                      {
    const auto& other = nodeCases[(n + 1) % std::size (nodeCases)];
    for (size_t i = 0; i < 5; ++i)
    {
        eq().setSelectedBand (other.band);
        wheel (pressPoints (nodes[n].disc)[i], 0.1f);
        const auto at = where (n, pointNames[i]);
        EXPECT_EQ (eq().selectedBand(), c.band) << at;
        if (c.type == corvane::lowCut)
        {
            EXPECT_EQ (plain (bandId (c.band, "Slope")), 1.0f) << at;
            EXPECT_NEAR (plain (bandId (c.band, "Q")), 1.0f, 0.001f) << at;
        }
        else
        {
            EXPECT_NEAR (plain (bandId (c.band, "Q")), 1.2f, 0.006f) << at;
            EXPECT_EQ (plain (bandId (c.band, "Slope")), 0.0f) << at;
        }
        EXPECT_NEAR (plain (bandId (other.band, "Q")), 1.0f, 0.001f) << at;
        EXPECT_EQ (plain (bandId (other.band, "Slope")), 0.0f) << at;
        setPlain (bandId (c.band, "Q"), 1.0f);
        setPlain (bandId (c.band, "Slope"), 0.0f);
        deselect();
    } });
}

TEST_P (PointerEq, ARightClickOnADrawnNodeOpensItsBandMenuAndMovesNothing)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "a menu opens only where there is a display (xvfb-run gives one)";
    forEachDrawnNode ([&] (size_t n, const NodeCase& c)
                      {
    const auto before = valuesOf (c.band);
    for (size_t i = 0; i < 5; ++i)
    {
        const auto p = pressPoints (nodes[n].disc)[i];
        press (p, 1, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
        release (p);
        const auto at = where (n, pointNames[i]);
        EXPECT_NE (openMenu(), nullptr) << at;
        closeMenus();
        EXPECT_EQ (eq().selectedBand(), c.band) << at;
        EXPECT_EQ (plain ("eqSoloBand"), (float) c.band) << at;
        EXPECT_NEAR (plain (bandId (c.band, "Freq")), before.frequency, halfPixelOfFrequency (before.frequency)) << at;
        EXPECT_NEAR (plain (bandId (c.band, "Gain")), before.gain, halfPixelOfGain()) << at;
        restore (c.band, before);
    } });
}

TEST_P (PointerEq, ADoubleClickOnADrawnNodeSetsItsGainToZeroWhereItIs)
{
    forEachDrawnNode ([&] (size_t n, const NodeCase& c)
                      {
    const auto before = valuesOf (c.band);
    for (size_t i = 0; i < 5; ++i)
    {
        doubleClick (pressPoints (nodes[n].disc)[i]);
        const auto at = where (n, pointNames[i]);
        EXPECT_EQ (eq().selectedBand(), c.band) << at;
        EXPECT_EQ (plain (bandId (c.band, "Gain")), 0.0f) << at;
        EXPECT_NEAR (plain (bandId (c.band, "Freq")), before.frequency, halfPixelOfFrequency (before.frequency)) << at;
        restore (c.band, before);
    } });
}

// Across the middle a Bell is added under the pointer; near either edge a
// cut, drawn at the pointer's frequency on the 0 dB line (the plot's middle).
TEST_P (PointerEq, ADoubleClickOnEmptyPlotAddsABandDrawnAtThePointer)
{
    struct AddCase
    {
        const char* name;
        float across;
        int type;
    };
    constexpr AddCase addCases[] { { "middle", 0.35f, corvane::bell }, { "left edge", 0.06f, corvane::lowCut }, { "right edge", 0.94f, corvane::highCut } };

    for (const auto range : displayRanges)
    {
        ASSERT_NO_FATAL_FAILURE (drawBandsAt (range));
        for (const auto& a : addCases)
        {
            const auto p = juce::Point<float> ((float) plot.getX() + a.across * (float) plot.getWidth(), (float) plot.getY() + 0.3f * (float) plot.getHeight());
            const auto at = juce::String (a.name) + " at " + juce::String (rangeDb) + " dB";
            for (const auto& node : nodes)
                ASSERT_GT (p.getDistanceFrom (node.centre), hitReach * scale()) << at;

            doubleClick (p);
            ASSERT_EQ (plain ("eqB1On"), 1.0f) << at;
            EXPECT_EQ (plain ("eqB1Type"), (float) a.type) << at;
            EXPECT_EQ (eq().selectedBand(), 0) << at;
            const auto drawn = selectedNode (render()).toFloat().getCentre();
            const auto expected = a.type == corvane::bell ? p : juce::Point<float> (p.x, plot.toFloat().getCentreY());
            EXPECT_NEAR (drawn.x, expected.x, 1.0f) << at;
            EXPECT_NEAR (drawn.y, expected.y, verticalSlack()) << at;

            setPlain ("eqB1On", 0.0f);
            deselect();
        }
    }
}

// The range button is a component of its own over the module panel's title row.
TEST_P (PointerEq, APressWhereTheRangeButtonIsDrawnReachesIt)
{
    const auto image = render();
    const auto titleRow = window (editor->getModuleAreaBounds().toFloat()).toNearestInt().withBottom (drawnPlot (image).getY());
    const auto button = boxOfSolidColour (image, titleRow, palette::buttonIdle, 1);
    ASSERT_FALSE (button.isEmpty());
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ (componentAt (pressPoints (button, 2)[i]), &editor->getEqRangeButton()) << pointNames[i] << " of " << button.toString();
}

INSTANTIATE_TEST_SUITE_P (GuiSizes, PointerEq, guiSizes, guiSizeName);
