#include "PointerTestSupport.h"
#include "ScaledRendering.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace corvane::test;

namespace
{
namespace palette = corvane::paletteArgb;

using Box = juce::Rectangle<int>;

std::function<bool (juce::Colour)> near (juce::Colour wanted, int tolerance)
{
    return [wanted, tolerance] (juce::Colour c)
    { return std::abs (c.getRed() - wanted.getRed()) <= tolerance && std::abs (c.getGreen() - wanted.getGreen()) <= tolerance
             && std::abs (c.getBlue() - wanted.getBlue()) <= tolerance; };
}

// A pixel of the white dividers, or of anything as light: every channel well
// lit, which a divider's line still is where it covers half a pixel.
bool lit (juce::Colour c)
{
    return std::min ({ c.getRed(), c.getGreen(), c.getBlue() }) >= 80;
}

bool lit (const juce::Image& image, juce::Point<float> p)
{
    return lit (image.getPixelAt ((int) std::floor (p.x), (int) std::floor (p.y)));
}

Box unionOf (const std::vector<Box>& boxes)
{
    Box all;
    for (const auto& b : boxes)
        all = all.isEmpty() ? b : all.getUnion (b);
    return all;
}

// The boxes of the separate blobs of accepted pixels in an area (pixels that
// touch side by side or one above the other are one blob), left to right.
// Blobs of fewer than minPixels pixels, stray edges of text, are left out.
std::vector<Box> blobsOf (const juce::Image& image, Box area, const std::function<bool (juce::Colour)>& accepts, int minPixels)
{
    area = area.getIntersection (image.getBounds());
    const auto index = [&area] (int x, int y)
    { return (size_t) (y - area.getY()) * (size_t) area.getWidth() + (size_t) (x - area.getX()); };
    std::vector<char> open ((size_t) area.getWidth() * (size_t) area.getHeight());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            open[index (x, y)] = accepts (image.getPixelAt (x, y)) ? 1 : 0;

    std::vector<Box> blobs;
    std::vector<juce::Point<int>> pending;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            if (open[index (x, y)] == 0)
                continue;
            open[index (x, y)] = 0;
            pending.push_back ({ x, y });
            Box blob (x, y, 1, 1);
            int pixels = 0;
            while (! pending.empty())
            {
                const auto p = pending.back();
                pending.pop_back();
                ++pixels;
                blob = blob.getUnion ({ p.x, p.y, 1, 1 });
                for (const auto q : { p.translated (-1, 0), p.translated (1, 0), p.translated (0, -1), p.translated (0, 1) })
                    if (area.contains (q) && open[index (q.x, q.y)] != 0)
                    {
                        open[index (q.x, q.y)] = 0;
                        pending.push_back (q);
                    }
            }
            if (pixels >= minPixels)
                blobs.push_back (blob);
        }
    std::sort (blobs.begin(), blobs.end(), [] (Box a, Box b)
               { return a.getX() != b.getX() ? a.getX() < b.getX() : a.getY() < b.getY(); });
    return blobs;
}

// A band's part of the lane is tinted with the band's colour over the lane's
// fill, more strongly while the band is selected (at the drive of 0 that the
// tests leave).
juce::Colour laneTint (int band, bool selected)
{
    return juce::Colour (palette::laneFill).overlaidWith (juce::Colour (palette::satBands[(size_t) band]).withAlpha (selected ? 0.16f : 0.07f));
}

// Each band's part of the lane as drawn, in band order (empty for a band not
// drawn): the box around the pieces of its tint that the grid lines leave,
// without the odd pixel or edge of that colour elsewhere in the window.
std::vector<Box> lanePartsIn (const juce::Image& image, int count, int selected)
{
    std::vector<Box> parts;
    for (int band = 0; band < count; ++band)
    {
        auto pieces = blobsOf (image, image.getBounds(), near (laneTint (band, band == selected), 2), 50);
        std::erase_if (pieces, [] (Box b)
                       { return b.getWidth() < 4 || b.getHeight() < 4; });
        parts.push_back (unionOf (pieces));
    }
    return parts;
}

// A crossover as drawn: a lit line down the lane and an arrow at its top.
struct Divider
{
    Box line, arrow;

    float x() const { return line.toFloat().getCentreX(); }
    Box box() const { return line.getUnion (arrow); }
};

// The dividers across the lane, left to right: the columns lit over most of
// the lane's height, and the rows at their top where the lit run through
// them is wider than the line.
std::vector<Divider> dividersIn (const juce::Image& image, Box lane)
{
    const auto search = lane.expanded (0, 3);
    const auto isLine = [&] (int x)
    {
        int n = 0;
        for (int y = search.getY(); y < search.getBottom(); ++y)
            n += lit (image.getPixelAt (x, y)) ? 1 : 0;
        return n >= lane.getHeight() * 4 / 5;
    };

    std::vector<Divider> found;
    for (int x = lane.getX(); x < lane.getRight(); ++x)
    {
        if (! isLine (x))
            continue;
        auto right = x + 1;
        while (right < lane.getRight() && isLine (right))
            ++right;

        Divider d;
        for (int y = search.getY(); y < search.getBottom(); ++y)
            for (int column = x; column < right; ++column)
                if (lit (image.getPixelAt (column, y)))
                    d.line = d.line.isEmpty() ? Box (column, y, 1, 1) : d.line.getUnion ({ column, y, 1, 1 });

        for (int y = search.getY(); y < lane.getCentreY(); ++y)
        {
            auto l = x, r = right;
            if (lit (image.getPixelAt (x, y)))
            {
                while (l > lane.getX() && lit (image.getPixelAt (l - 1, y)))
                    --l;
                while (r < lane.getRight() && lit (image.getPixelAt (r, y)))
                    ++r;
            }
            if (r - l > right - x + 1)
                d.arrow = d.arrow.isEmpty() ? Box (l, y, r - l, 1) : d.arrow.getUnion ({ l, y, r - l, 1 });
            else if (! d.arrow.isEmpty())
                break;
        }
        found.push_back (d);
        x = right;
    }
    return found;
}

// Where a press on a divider tries: the line halfway down, the arrow's two
// top corners and its middle, and the line next to the lane's bottom.
std::array<juce::Point<float>, 5> dividerPoints (const Divider& d)
{
    const auto line = d.line.toFloat(), arrow = d.arrow.toFloat();
    const auto x = line.getCentreX();
    return { juce::Point<float> { x, line.getCentreY() },
             { arrow.getX() + 1.5f, arrow.getY() + 1.5f },
             { arrow.getRight() - 1.5f, arrow.getY() + 1.5f },
             { x, arrow.getCentreY() },
             { x, line.getBottom() - 1.5f } };
}

const char* const dividerPointNames[] = { "line middle", "arrow left", "arrow right", "arrow middle", "line bottom" };

// The level handles in the lane, left to right (so in band order).
std::vector<Box> handlesIn (const juce::Image& image, Box lane)
{
    return blobsOf (image, lane, near (juce::Colour (palette::handleFill), 1), 60);
}

// The buttons that add and remove a band, whole as drawn (their thin outline
// lies within a step of the face's colour), told apart by their signs: a "+"
// is lit far up and down its middle column.
struct BandCountBoxes
{
    Box add, remove;
};

BandCountBoxes bandCountBoxesIn (const juce::Image& image, Box lane)
{
    BandCountBoxes boxes;
    for (const auto& face : blobsOf (image, lane, near (juce::Colour (palette::buttonFace), 1), 40))
    {
        int litRows = 0;
        for (int y = face.getY(); y < face.getBottom(); ++y)
            for (int x = face.getCentreX() - 1; x <= face.getCentreX() + 1; ++x)
                if (lit (image.getPixelAt (x, y)))
                {
                    ++litRows;
                    break;
                }
        (litRows > face.getHeight() / 4 ? boxes.add : boxes.remove) = face;
    }
    return boxes;
}

// The six style chips, left to right, and the slope box after them, in the
// row above the lane: the idle chips and the slope box in the chip fill, the
// active chip in the selected band's colour.
struct ChipRow
{
    std::vector<Box> chips;
    Box slopeBox;
};

ChipRow chipRowIn (const juce::Image& image, Box lane, int selected, float scale)
{
    const auto active = juce::Colour (palette::plotFill).overlaidWith (juce::Colour (palette::satBands[(size_t) selected]).withAlpha (0.25f));
    const auto idle = near (juce::Colour (palette::chipFill), 1), activeFill = near (active, 3);
    const auto row = lane.withY (lane.getY() - juce::roundToInt (48.0f * scale)).withBottom (lane.getY());
    auto blobs = blobsOf (
        image,
        row,
        [&] (juce::Colour c)
        { return idle (c) || activeFill (c); },
        100);
    ChipRow found;
    if (blobs.size() == 7)
    {
        found.slopeBox = blobs.back();
        blobs.pop_back();
        found.chips = blobs;
    }
    return found;
}

// The points a given distance beyond each edge of a box: left, right, above and below it.
std::array<juce::Point<float>, 4> pointsOutside (Box box, float distance)
{
    const auto b = box.toFloat();
    const auto c = b.getCentre();
    return { juce::Point<float> { b.getX() - distance, c.y }, { b.getRight() + distance, c.y }, { c.x, b.getY() - distance }, { c.x, b.getBottom() + distance } };
}

const char* const outsideNames[] = { "left of it", "right of it", "above it", "below it" };

std::string bandName (int band)
{
    return "satB" + std::to_string (band + 1);
}

juce::String text (juce::Point<float> p)
{
    return "(" + juce::String (p.x, 1) + ", " + juce::String (p.y, 1) + ")";
}

// The menus open over the page: how many, and the items' texts and the
// ticked item of the last.
struct OpenMenu
{
    int open = 0;
    juce::StringArray items;
    int ticked = -1;
};

OpenMenu openMenuOver (juce::Component& surface)
{
    OpenMenu menu;
    for (auto* window : surface.getChildren())
    {
        if (window->getName() != "menu" || ! window->isVisible())
            continue;
        ++menu.open;
        menu.items.clear();
        for (auto* item : window->getChildren())
            if (auto* handler = item->getAccessibilityHandler())
            {
                if (handler->getCurrentState().isChecked())
                    menu.ticked = menu.items.size();
                menu.items.add (handler->getTitle());
            }
    }
    return menu;
}

// The saturation page on the pointer, with its lane found in the rendered picture.
class PointerSaturation : public PointerTest
{
protected:
    // The page with a number of bands and band `selected` selected, rendered,
    // and its lane found in the picture.
    juce::Image showBands (int count, int selected = 0)
    {
        setPlain ("satBandCount", (float) count);
        editor->getModuleDisplay().saturation().setSelectedBand (selected);
        showPage (2);
        auto image = render();
        parts = lanePartsIn (image, count, selected);
        lane = unionOf (parts);
        return image;
    }

    void pressAndRelease (juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
    {
        press (p, 1, mods);
        release();
    }

    // A press at a point, a drag from there in two steps and a release; the
    // window repaints after the press, or a quick hand drags before it does.
    void dragBy (juce::Point<float> from, juce::Point<float> by, bool repaintAfterPress = false)
    {
        press (from);
        if (repaintAfterPress)
            render();
        drag (from + by / 2.0f);
        drag (from + by);
        release (from + by);
    }

    // Every setting the page's pointer may write.
    std::map<std::string, float> settings() const
    {
        std::map<std::string, float> all;
        for (const auto* id : { "satBandCount", "satCross1", "satCross2", "satSlope" })
            all[id] = plain (id);
        for (int band = 0; band < 3; ++band)
            for (const auto* field : { "Style", "Level" })
                all[bandName (band) + field] = plain (bandName (band) + field);
        return all;
    }

    void expectSettings (const std::map<std::string, float>& expected, const juce::String& where) const
    {
        for (const auto& [id, value] : expected)
            EXPECT_NEAR (plain (id), value, 1.0e-3f) << id << ": " << where;
    }

    std::vector<Box> parts;
    Box lane;
};
} // namespace

TEST_P (PointerSaturation, StyleChipSetsTheSelectedBandsStyle)
{
    for (int selected = 0; selected < 3; ++selected)
    {
        const auto image = showBands (3, selected);
        const auto row = chipRowIn (image, lane, selected, scale());
        ASSERT_EQ (row.chips.size(), 6u) << "band " << selected + 1 << " selected, lane " << lane.toString();
        const auto style = bandName (selected) + "Style";
        for (int chip = 0; chip < 6; ++chip)
            for (size_t i = 0; i < 5; ++i)
            {
                setPlain (style, (float) ((chip + 3) % 6));
                render();
                auto expected = settings();
                expected[style] = (float) chip;
                pressAndRelease (pressPoints (row.chips[(size_t) chip])[i]);
                expectSettings (expected, "chip " + juce::String (chip + 1) + " " + pointNames[i] + " with band " + juce::String (selected + 1) + " selected, " + row.chips[(size_t) chip].toString());
            }
    }
}

// With one band only "+" is drawn, with three only "-", with two both; each
// takes a press where it is drawn and none just beside it, also with the
// second crossover at its top, where its divider reaches over the boxes.
TEST_P (PointerSaturation, BandCountBoxTakesPressesWhereDrawnOnly)
{
    for (const auto cross2 : { 4000.0f, 18000.0f })
        for (int count = 1; count <= 3; ++count)
        {
            setPlain ("satCross2", cross2);
            const auto image = showBands (count);
            const auto boxes = bandCountBoxesIn (image, lane);
            ASSERT_EQ (boxes.add.isEmpty(), count == 3) << count << " bands, add " << boxes.add.toString();
            ASSERT_EQ (boxes.remove.isEmpty(), count == 1) << count << " bands, remove " << boxes.remove.toString();

            struct Target
            {
                const char* name;
                Box face;
                int countAfter;
            };
            for (const auto& target : { Target { "+", boxes.add, count + 1 }, Target { "-", boxes.remove, count - 1 } })
            {
                if (target.face.isEmpty())
                    continue;
                const auto where = [&] (const char* point)
                { return juce::String (target.name) + " " + point + " with " + juce::String (count) + " bands, crossover 2 at " + juce::String (cross2) + ", " + target.face.toString(); };
                for (size_t i = 0; i < 5; ++i)
                {
                    showBands (count);
                    pressAndRelease (pressPoints (target.face)[i]);
                    EXPECT_EQ (plain ("satBandCount"), (float) target.countAfter) << where (pointNames[i]);
                }
                // Just beyond the box as drawn, short of the other box.
                for (size_t i = 0; i < 4; ++i)
                {
                    showBands (count);
                    pressAndRelease (pointsOutside (target.face, 2.5f * scale())[i]);
                    EXPECT_EQ (plain ("satBandCount"), (float) count) << where (outsideNames[i]);
                }
            }
        }
}

TEST_P (PointerSaturation, PressOnADividerLeavesTheCrossovers)
{
    for (int count = 2; count <= 3; ++count)
    {
        const auto image = showBands (count);
        const auto dividers = dividersIn (image, lane);
        ASSERT_EQ (dividers.size(), (size_t) count - 1) << count << " bands, lane " << lane.toString();
        for (size_t d = 0; d < dividers.size(); ++d)
            for (size_t i = 0; i < 5; ++i)
            {
                const auto p = dividerPoints (dividers[d])[i];
                const auto where = "divider " + juce::String (d + 1) + " " + dividerPointNames[i] + " " + text (p) + " with " + juce::String (count) + " bands";
                ASSERT_TRUE (lit (image, p)) << where;
                const auto before = settings();
                pressAndRelease (p);
                render();
                expectSettings (before, where);
            }
    }
}

// A divider taken anywhere it is drawn keeps its place under the pointer.
TEST_P (PointerSaturation, DividerDraggedMovesByThePointersMovement)
{
    const auto step = 24.0f * scale();
    const auto tolerance = scale() + 0.5f;
    for (int count = 2; count <= 3; ++count)
    {
        const auto image = showBands (count);
        const auto dividers = dividersIn (image, lane);
        ASSERT_EQ (dividers.size(), (size_t) count - 1) << count << " bands, lane " << lane.toString();
        for (size_t d = 0; d < dividers.size(); ++d)
            for (size_t i = 0; i < 5; ++i)
            {
                const auto p = dividerPoints (dividers[d])[i];
                const juce::Point<float> by { i % 2 == 0 ? step : -step, 0.0f };
                const auto where = "divider " + juce::String (d + 1) + " " + dividerPointNames[i] + " " + text (p) + " dragged by " + juce::String (by.x) + " with " + juce::String (count) + " bands";
                dragBy (p, by);
                const auto moved = dividersIn (render(), lane);
                ASSERT_EQ (moved.size(), dividers.size()) << where;
                for (size_t other = 0; other < moved.size(); ++other)
                    EXPECT_NEAR (moved[other].x() - dividers[other].x(), other == d ? by.x : 0.0f, tolerance) << "divider " << other + 1 << " after " << where;
                EXPECT_TRUE (moved[d].box().expanded (1).contains ((p + by).toInt())) << "pointer left behind: " << where << ", divider now " << moved[d].box().toString();

                setPlain ("satCross1", 250.0f);
                setPlain ("satCross2", 4000.0f);
                render();
            }
    }
}

TEST_P (PointerSaturation, PressOnALevelHandleSelectsItsBandAndLeavesItsLevel)
{
    for (int count = 1; count <= 3; ++count)
    {
        const auto handles = handlesIn (showBands (count), lane);
        ASSERT_EQ (handles.size(), (size_t) count) << count << " bands, lane " << lane.toString();
        for (int band = 0; band < count; ++band)
            for (size_t i = 0; i < 5; ++i)
            {
                const auto& handle = handles[(size_t) band];
                showBands (count, (band + 1) % count);
                const auto before = settings();
                pressAndRelease (pressPoints (handle)[i]);
                const auto where = "band " + juce::String (band + 1) + " handle " + pointNames[i] + " with " + juce::String (count) + " bands, " + handle.toString();
                EXPECT_EQ (editor->getModuleDisplay().saturation().selectedBand(), band) << where;
                render();
                expectSettings (before, where);
            }
    }
}

// A handle taken anywhere it is drawn keeps its place under the pointer,
// whether or not the window repainted after the press selected its band.
TEST_P (PointerSaturation, LevelHandleDraggedMovesByThePointersMovement)
{
    const auto step = 20.0f * scale();
    const auto tolerance = scale() + 0.5f;
    for (int count = 1; count <= 3; ++count)
    {
        const auto handles = handlesIn (showBands (count), lane);
        ASSERT_EQ (handles.size(), (size_t) count) << count << " bands, lane " << lane.toString();
        for (int band = 0; band < count; ++band)
            for (size_t i = 0; i < 5; ++i)
                for (const auto repaint : { true, false })
                {
                    const auto& handle = handles[(size_t) band];
                    const auto p = pressPoints (handle)[i];
                    const juce::Point<float> by { 0.0f, i % 2 == 0 ? -step : step };
                    const auto where = "band " + juce::String (band + 1) + " handle " + pointNames[i] + " dragged by " + juce::String (by.y) + (repaint ? " after a repaint" : " at once") + " with " + juce::String (count) + " bands, " + handle.toString();
                    dragBy (p, by, repaint);
                    const auto moved = handlesIn (render(), lane);
                    ASSERT_EQ (moved.size(), handles.size()) << where;
                    for (size_t other = 0; other < moved.size(); ++other)
                        EXPECT_NEAR (moved[other].toFloat().getCentreY() - handles[other].toFloat().getCentreY(), other == (size_t) band ? by.y : 0.0f, tolerance)
                            << "handle " << other + 1 << " after " << where;
                    EXPECT_TRUE (moved[(size_t) band].expanded (1).contains ((p + by).toInt())) << "pointer left behind: " << where << ", handle now " << moved[(size_t) band].toString();

                    setPlain (bandName (band) + "Level", 0.0f);
                    render();
                }
    }
}

// A press in a band's part of the lane, away from its handle and from the
// dividers (which take a press a little beside their line), selects the band.
TEST_P (PointerSaturation, PressInABandsPartOfTheLaneSelectsIt)
{
    const auto clearance = 16.0f * scale();
    for (int count = 2; count <= 3; ++count)
    {
        const auto image = showBands (count);
        const auto dividers = dividersIn (image, lane);
        const auto handles = handlesIn (image, lane);
        ASSERT_EQ (dividers.size(), (size_t) count - 1) << count << " bands";
        ASSERT_EQ (handles.size(), (size_t) count) << count << " bands";
        const auto shown = parts;
        for (int band = 0; band < count; ++band)
        {
            const auto part = shown[(size_t) band].toFloat();
            const auto left = band == 0 ? part.getX() + 1.5f : (float) dividers[(size_t) band - 1].box().getRight() + clearance;
            const auto right = band == count - 1 ? part.getRight() - 1.5f : (float) dividers[(size_t) band].box().getX() - clearance;
            const auto centreX = (left + right) / 2.0f;
            const juce::Point<float> points[] = { { centreX, (handles[(size_t) band].toFloat().getBottom() + part.getBottom()) / 2.0f },
                                                  { left, part.getCentreY() },
                                                  { right, part.getCentreY() },
                                                  { centreX, part.getY() + 1.5f },
                                                  { centreX, part.getBottom() - 1.5f } };
            for (size_t i = 0; i < 5; ++i)
            {
                showBands (count, (band + 1) % count);
                const auto before = settings();
                pressAndRelease (points[i]);
                const auto where = "band " + juce::String (band + 1) + " part " + pointNames[i] + " " + text (points[i]) + " with " + juce::String (count) + " bands, " + shown[(size_t) band].toString();
                EXPECT_EQ (editor->getModuleDisplay().saturation().selectedBand(), band) << where;
                render();
                expectSettings (before, where);
            }
        }
    }
}

// The slope box takes no left press; a right press there or anywhere else in
// the display opens the slope menu and changes nothing by itself.
TEST_P (PointerSaturation, RightPressInTheDisplayOpensTheSlopeMenu)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "a menu needs a display";
    veldra::test::DesktopWindow window (*editor, surface());
    setPlain ("satSlope", 1.0f);
    const auto image = showBands (3);
    const auto firstPart = parts[0];
    const auto row = chipRowIn (image, lane, 0, scale());
    const auto handles = handlesIn (image, lane);
    const auto dividers = dividersIn (image, lane);
    const auto bars = blobsOf (image, lane.withY (lane.getBottom()).withHeight (juce::roundToInt (70.0f * scale())), near (juce::Colour (palette::barTrack), 1), 40);
    const auto boxes = bandCountBoxesIn (showBands (2), lane);
    ASSERT_EQ (row.chips.size(), 6u);
    ASSERT_EQ (handles.size(), 3u);
    ASSERT_EQ (dividers.size(), 2u);
    ASSERT_FALSE (bars.empty());
    ASSERT_FALSE (boxes.add.isEmpty());

    for (size_t i = 0; i < 5; ++i)
    {
        showBands (3);
        const auto before = settings();
        pressAndRelease (pressPoints (row.slopeBox)[i]);
        const auto where = juce::String ("left press on the slope box ") + pointNames[i] + ", " + row.slopeBox.toString();
        EXPECT_EQ (openMenuOver (surface()).open, 0) << where;
        expectSettings (before, where);
        juce::PopupMenu::dismissAllActiveMenus();
    }

    struct Place
    {
        juce::String name;
        juce::Point<float> p;
        int count = 3;
    };
    std::vector<Place> places;
    for (size_t i = 0; i < 5; ++i)
        places.push_back ({ juce::String ("slope box ") + pointNames[i], pressPoints (row.slopeBox)[i] });
    places.push_back ({ "a style chip", row.chips[1].toFloat().getCentre() });
    places.push_back ({ "between two chips", { (float) (row.chips[0].getRight() + row.chips[1].getX()) / 2.0f, row.chips[0].toFloat().getCentreY() } });
    places.push_back ({ "a level handle", handles[1].toFloat().getCentre() });
    places.push_back ({ "a divider", dividerPoints (dividers[0])[0] });
    places.push_back ({ "a band's part of the lane", { firstPart.toFloat().getCentreX(), firstPart.toFloat().getBottom() - 4.0f * scale() } });
    places.push_back ({ "a read-out", bars.front().toFloat().getCentre() });
    places.push_back ({ "the + box", boxes.add.toFloat().getCentre(), 2 });

    const juce::StringArray slopes (corvane::params::satSlopeTexts, (int) std::size (corvane::params::satSlopeTexts));
    for (const auto& place : places)
    {
        showBands (place.count);
        const auto before = settings();
        pressAndRelease (place.p, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
        const auto where = "right press on " + place.name + " " + text (place.p);
        const auto menu = openMenuOver (surface());
        EXPECT_EQ (menu.open, 1) << where;
        EXPECT_EQ (menu.items, slopes) << where;
        EXPECT_EQ (menu.ticked, 1) << where;
        expectSettings (before, where);
        juce::PopupMenu::dismissAllActiveMenus();
    }
}

INSTANTIATE_TEST_SUITE_P (GuiSizes, PointerSaturation, guiSizes, guiSizeName);
