#include "PointerTestSupport.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

using namespace corvane::test;
namespace palette = corvane::paletteArgb;

namespace
{
constexpr int bandCount = 4;

juce::String widthId (int band)
{
    return "imageB" + juce::String (band + 1) + "Width";
}
juce::String crossoverId (int crossover)
{
    return "imageCross" + juce::String (crossover + 1);
}

// A colour drawn at an alpha over an opaque one, as the window shows it.
juce::uint32 over (juce::uint32 under, juce::uint32 colour, float alpha)
{
    return juce::Colour (under).interpolatedWith (juce::Colour (colour), alpha).getARGB();
}

// Accepts a pixel within a tolerance of an opaque colour.
std::function<bool (juce::Colour)> nearColour (juce::uint32 argb, int tolerance = 0)
{
    const juce::Colour wanted (argb);
    return [wanted, tolerance] (juce::Colour c)
    { return std::abs (c.getRed() - wanted.getRed()) <= tolerance && std::abs (c.getGreen() - wanted.getGreen()) <= tolerance && std::abs (c.getBlue() - wanted.getBlue()) <= tolerance; };
}

// Accepts a pixel that shows a colour drawn over an opaque one at some alpha
// from minAlpha up, so thin and smoothed strokes of the colour count as well.
std::function<bool (juce::Colour)> tintOf (juce::uint32 colour, juce::uint32 under, float minAlpha, float tolerance = 3.0f)
{
    const juce::Colour c (colour), u (under);
    const std::array<float, 3> base { (float) u.getRed(), (float) u.getGreen(), (float) u.getBlue() };
    const std::array<float, 3> towards { c.getRed() - base[0], c.getGreen() - base[1], c.getBlue() - base[2] };
    const auto length2 = towards[0] * towards[0] + towards[1] * towards[1] + towards[2] * towards[2];
    return [=] (juce::Colour p)
    {
        const std::array<float, 3> off { p.getRed() - base[0], p.getGreen() - base[1], p.getBlue() - base[2] };
        const auto alpha = (off[0] * towards[0] + off[1] * towards[1] + off[2] * towards[2]) / length2;
        if (alpha < minAlpha || alpha > 1.05f)
            return false;
        for (size_t i = 0; i < 3; ++i)
            if (std::abs (off[i] - alpha * towards[i]) > tolerance)
                return false;
        return true;
    };
}

int lightness (juce::Colour c)
{
    return std::min ({ c.getRed(), c.getGreen(), c.getBlue() });
}

int countIn (const juce::Image& image, juce::Rectangle<int> line, const std::function<bool (juce::Colour)>& accepts)
{
    int count = 0;
    for (int y = line.getY(); y < line.getBottom(); ++y)
        for (int x = line.getX(); x < line.getRight(); ++x)
            count += accepts (image.getPixelAt (x, y)) ? 1 : 0;
    return count;
}

// The box of the rows and the columns of an area that each hold at least
// minPerLine accepted pixels, so that stray smoothed pixels of the colour
// elsewhere do not count.
juce::Rectangle<int> denseBoxOf (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& accepts, int minPerLine)
{
    area = area.getIntersection (image.getBounds());
    juce::Range<int> xs, ys;
    for (int x = area.getX(); x < area.getRight(); ++x)
        if (countIn (image, area.withX (x).withWidth (1), accepts) >= minPerLine)
            xs = xs.isEmpty() ? juce::Range<int> (x, x + 1) : xs.getUnionWith (x);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        if (countIn (image, area.withY (y).withHeight (1), accepts) >= minPerLine)
            ys = ys.isEmpty() ? juce::Range<int> (y, y + 1) : ys.getUnionWith (y);
    return xs.isEmpty() || ys.isEmpty() ? juce::Rectangle<int>() : juce::Rectangle<int> (xs.getStart(), ys.getStart(), xs.getLength(), ys.getLength());
}

// The dense boxes of the accepted pixels of an area, left to right, split
// wherever at least `gap` columns hold fewer than minPerLine.
std::vector<juce::Rectangle<int>> boxesAcross (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& accepts, int gap, int minPerLine = 1)
{
    area = area.getIntersection (image.getBounds());
    std::vector<juce::Rectangle<int>> boxes;
    int first = -1, last = -1;
    const auto close = [&]
    {
        if (first >= 0)
            boxes.push_back (denseBoxOf (image, area.withLeft (first).withRight (last + 1), accepts, minPerLine));
    };
    for (int x = area.getX(); x < area.getRight(); ++x)
    {
        if (countIn (image, area.withX (x).withWidth (1), accepts) < minPerLine)
            continue;
        if (first >= 0 && x - last > gap)
        {
            close();
            first = -1;
        }
        if (first < 0)
            first = x;
        last = x;
    }
    close();
    return boxes;
}

// The box of the pixels of an area that differ between two pictures.
juce::Rectangle<int> boxOfChange (const juce::Image& before, const juce::Image& after, juce::Rectangle<int> area)
{
    juce::RectangleList<int> changed;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (before.getPixelAt (x, y) != after.getPixelAt (x, y))
                changed.addWithoutMerging ({ x, y, 1, 1 });
    return changed.getBounds();
}

std::string describe (const char* what, int index, size_t point, juce::Rectangle<int> box)
{
    return std::string (what) + " " + std::to_string (index + 1) + ", " + pointNames[point] + " of " + box.toString().toStdString();
}

// A divider of the band strip as drawn: the x of its line, the line below
// its tag, and its head (the arrow at the top with the tag's text).
struct Divider
{
    float x;
    juce::Rectangle<int> line, head;
};

// The pointer on page 3 at a GUI size. Every target is found in the rendered
// window: the strip by its fill, a lane, badge or card by its band's colour,
// a solo box by what changes when its band is soloed, the dividers by their
// light lines.
class PointerImaging : public PointerTest
{
protected:
    void SetUp() override
    {
        PointerTest::SetUp();
        showPage (3);
    }

    int px (float designPixels) const { return juce::roundToInt (designPixels * scale()); }

    juce::Rectangle<int> stripOf (const juce::Image& image) const
    {
        return denseBoxOf (image, image.getBounds(), nearColour (palette::stripFill), px (10.0f)).expanded (1);
    }

    juce::Rectangle<int> belowStrip (const juce::Image& image) const
    {
        return image.getBounds().withTop (stripOf (image).getBottom());
    }

    // The width panel and the vectorscope panel, left to right.
    std::vector<juce::Rectangle<int>> panelsOf (const juce::Image& image) const
    {
        return boxesAcross (image, belowStrip (image), nearColour (palette::displayPanel), px (4.0f), px (10.0f));
    }

    // The solo box of a band: what lights in the strip when the band is soloed.
    juce::Rectangle<int> soloBox (int band)
    {
        setPlain ("imageSoloOn", 0.0f);
        const auto idle = render();
        setPlain ("imageSoloBand", (float) band);
        setPlain ("imageSoloOn", 1.0f);
        const auto soloed = render();
        setPlain ("imageSoloOn", 0.0f);
        setPlain ("imageSoloBand", 0.0f);
        return boxOfChange (idle, soloed, stripOf (idle));
    }

    bool isSelected (int band) { return editor->getModuleDisplay().imaging().selectedBand() == band; }

    // A band's lane: its fill over the strip.
    juce::Rectangle<int> laneOf (const juce::Image& image, int band)
    {
        const auto fill = over (palette::stripFill, palette::imagerBands[band], isSelected (band) ? 0.15f : 0.06f);
        return denseBoxOf (image, stripOf (image), nearColour (fill, 2), px (4.0f));
    }

    // A band's badge, the one left of its solo box in the solo box's rows.
    juce::Rectangle<int> badgeOf (const juce::Image& image, int band, juce::Rectangle<int> solo)
    {
        const auto selected = isSelected (band);
        const auto lane = over (palette::stripFill, palette::imagerBands[band], selected ? 0.15f : 0.06f);
        const auto fill = over (lane, palette::imagerBands[band], selected ? 0.26f : 0.12f);
        const auto rows = laneOf (image, band).withRight (solo.getX()).withY (solo.getY()).withHeight (solo.getHeight());
        return boxOfColour (image, rows, fill, 4);
    }

    // A band's card in the width panel: drawn in the band's colour while the band is selected.
    juce::Rectangle<int> cardOf (int band)
    {
        editor->getModuleDisplay().imaging().setSelectedBand (band);
        const auto image = render();
        return boxOf (image, panelsOf (image).front(), tintOf (palette::imagerBands[band], palette::displayPanel, 0.25f));
    }

    // The width panel's row under its cards, where the stereoize switch and slider lie.
    juce::Rectangle<int> stereoizeRow()
    {
        auto lowestCard = 0;
        for (int band = 0; band < bandCount; ++band)
            lowestCard = std::max (lowestCard, cardOf (band).getBottom());
        editor->getModuleDisplay().imaging().setSelectedBand (0);
        const auto image = render();
        return panelsOf (image).front().withTop (lowestCard);
    }

    static std::function<bool (juce::Colour)> accentOnPanel (float minAlpha)
    {
        return tintOf (palette::accent, palette::displayPanel, minAlpha);
    }

    // The dividers, left to right, found by their light lines near the strip's bottom.
    std::vector<Divider> dividersOf (const juce::Image& image) const
    {
        const auto strip = stripOf (image);
        const auto y = strip.getBottom() - px (5.0f);
        const auto light = [] (juce::Colour c)
        { return lightness (c) > 100; };
        std::vector<Divider> dividers;
        for (const auto run : boxesAcross (image, { strip.getX(), y, strip.getWidth(), 1 }, light, 1))
        {
            float weight = 0.0f, sum = 0.0f;
            auto core = run.getX();
            for (int x = run.getX(); x < run.getRight(); ++x)
            {
                const auto w = (float) lightness (image.getPixelAt (x, y));
                weight += w;
                sum += w * ((float) x + 0.5f);
                if (w > (float) lightness (image.getPixelAt (core, y)))
                    core = x;
            }
            auto top = y, bottom = y;
            while (top > strip.getY() && light (image.getPixelAt (core, top - 1)))
                --top;
            while (bottom + 1 < strip.getBottom() && light (image.getPixelAt (core, bottom + 1)))
                ++bottom;

            // The head: light columns above the line next to it, across gaps narrower than a glyph's.
            const auto headRows = juce::Rectangle<int>::leftTopRightBottom (strip.getX(), strip.getY(), strip.getRight(), top);
            const auto reach = [&] (int step)
            {
                auto end = core;
                for (int x = core, misses = 0; headRows.getX() <= x && x < headRows.getRight() && misses <= px (3.0f); x += step)
                {
                    ++misses;
                    if (countIn (image, headRows.withX (x).withWidth (1), light) > 0)
                    {
                        end = x;
                        misses = 0;
                    }
                }
                return end;
            };
            const auto left = reach (-1), right = reach (1);

            dividers.push_back ({ sum / weight,
                                  juce::Rectangle<int>::leftTopRightBottom (run.getX(), top, run.getRight(), bottom + 1),
                                  boxOf (image, headRows.withLeft (left).withRight (right + 1), light) });
        }
        return dividers;
    }

    std::map<juce::String, float> parameterValues() const
    {
        std::map<juce::String, float> values;
        for (auto* p : processor.getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
                values[withId->getParameterID()] = withId->getValue();
        return values;
    }

    // The ids whose values differ from those kept.
    juce::String changedSince (const std::map<juce::String, float>& kept) const
    {
        juce::StringArray changed;
        for (const auto& [id, value] : parameterValues())
            if (kept.at (id) != value)
                changed.add (id);
        return changed.joinIntoString (" ");
    }

    // A single press at a point selects the band, a drag up from it widens
    // the band by perPixel for every design pixel, from the width it had, and
    // a double press there sets the width to 0; no other band changes and
    // nothing is soloed.
    void expectWidthTarget (juce::Point<float> p, int band, float perPixel, const std::string& what)
    {
        for (int k = 0; k < bandCount; ++k)
            setPlain (widthId (k), 10.0f);
        editor->getModuleDisplay().imaging().setSelectedBand ((band + 2) % bandCount);

        press (p);
        EXPECT_EQ (editor->getModuleDisplay().imaging().selectedBand(), band) << what;
        drag (p.translated (0.0f, (float) -px (10.0f)));
        drag (p.translated (0.0f, (float) -px (20.0f)));
        release();
        EXPECT_NEAR (plain (widthId (band)), 10.0f + 20.0f * perPixel, 0.06f) << what;

        click (p);
        press (p, 2);
        release();
        EXPECT_NEAR (plain (widthId (band)), 0.0f, 0.06f) << what << ", double press";
        EXPECT_EQ (plain ("imageSoloOn"), 0.0f) << what << ": soloed band " << plain ("imageSoloBand") + 1.0f;
        setPlain ("imageSoloOn", 0.0f);
        for (int k = 0; k < bandCount; ++k)
        {
            if (k == band)
                continue;
            EXPECT_NEAR (plain (widthId (k)), 10.0f, 0.06f) << what << ": band " << k + 1 << " changed";
        }
    }
};
} // namespace

TEST_P (PointerImaging, PressOnASoloBoxTogglesTheSoloOfItsBand)
{
    for (int band = 0; band < bandCount; ++band)
    {
        const auto box = soloBox (band);
        ASSERT_FALSE (box.isEmpty()) << "solo box " << band + 1;
        const auto other = (band + 1) % bandCount;
        for (size_t i = 0; i < 5; ++i)
        {
            const auto what = describe ("solo box", band, i, box);
            const auto p = pressPoints (box)[i];
            setPlain ("imageSoloOn", 0.0f);
            setPlain ("imageSoloBand", (float) other);
            click (p);
            EXPECT_EQ (plain ("imageSoloOn"), 1.0f) << what;
            EXPECT_EQ (plain ("imageSoloBand"), (float) band) << what;
            click (p);
            EXPECT_EQ (plain ("imageSoloOn"), 0.0f) << what << ", second press";
            EXPECT_EQ (plain ("imageSoloBand"), (float) band) << what << ", second press";

            // With another band soloed, the solo moves to this one.
            setPlain ("imageSoloOn", 1.0f);
            setPlain ("imageSoloBand", (float) other);
            click (p);
            EXPECT_EQ (plain ("imageSoloOn"), 1.0f) << what << ", band " << other + 1 << " soloed";
            EXPECT_EQ (plain ("imageSoloBand"), (float) band) << what << ", band " << other + 1 << " soloed";
        }
    }
}

// The badges and the lanes below them belong to their band. A lane's points
// keep clear of the dividers, which take the pointer a little either side of
// their line.
TEST_P (PointerImaging, PressOnABandBadgeOrLaneSelectsTheBandAndADragSetsItsWidth)
{
    std::array<juce::Rectangle<int>, bandCount> badges, lanes;
    for (int band = 0; band < bandCount; ++band)
    {
        const auto solo = soloBox (band);
        const auto image = render();
        badges[(size_t) band] = badgeOf (image, band, solo);
        lanes[(size_t) band] = laneOf (image, band).withTop (solo.getBottom());
        ASSERT_FALSE (solo.isEmpty() || badges[(size_t) band].isEmpty() || lanes[(size_t) band].isEmpty()) << "band " << band + 1;
    }
    for (int band = 0; band < bandCount; ++band)
        for (size_t i = 0; i < 5; ++i)
        {
            expectWidthTarget (pressPoints (badges[(size_t) band])[i], band, 0.48f, describe ("badge", band, i, badges[(size_t) band]));
            expectWidthTarget (pressPoints (lanes[(size_t) band], px (16.0f))[i], band, 0.48f, describe ("lane", band, i, lanes[(size_t) band]));
        }
}

TEST_P (PointerImaging, PressOnAWidthCardSelectsTheBandAndADragSetsItsWidth)
{
    for (int band = 0; band < bandCount; ++band)
    {
        const auto card = cardOf (band);
        ASSERT_FALSE (card.isEmpty()) << "card " << band + 1;
        for (size_t i = 0; i < 5; ++i)
            expectWidthTarget (pressPoints (card)[i], band, 0.55f, describe ("card", band, i, card));
    }
}

// A press on a divider leaves its crossover; a drag moves the divider across
// the strip at 1/1.9 of the pointer's speed, from where it was.
TEST_P (PointerImaging, DragOnADividerOrItsTagMovesItAtAFractionOfThePointer)
{
    const auto image = render();
    const auto strip = stripOf (image);
    const auto dividers = dividersOf (image);
    ASSERT_EQ (dividers.size(), 3u) << strip.toString();

    // The crossovers move apart from their neighbours, the middle one left,
    // each by 60 design pixels for the pointer's 114.
    const std::array<float, 3> directions { 1.0f, -1.0f, 1.0f };
    const auto dragged = (float) px (114.0f);
    const auto stripWidth = (float) strip.getWidth();
    const auto position = [] (float hz)
    { return std::log (hz / 20.0f) / std::log (1000.0f); };

    for (int l = 0; l < 3; ++l)
    {
        const auto& divider = dividers[(size_t) l];
        const auto& line = divider.line;
        const auto& head = divider.head;
        const auto lineX = divider.x;
        const auto headPoints = pressPoints (head);
        const std::array<juce::Point<float>, 8> points { juce::Point<float> (lineX, (float) line.getY() + 1.5f),
                                                         juce::Point<float> (lineX, (float) line.getCentreY()),
                                                         juce::Point<float> (lineX, (float) line.getBottom() - 1.5f),
                                                         headPoints[0],
                                                         headPoints[1],
                                                         headPoints[2],
                                                         headPoints[3],
                                                         headPoints[4] };
        const char* const names[] = { "top of its line", "middle of its line", "bottom of its line", "centre of its head", "left edge of its head", "right edge of its head", "top edge of its head", "bottom edge of its head" };
        for (size_t i = 0; i < points.size(); ++i)
        {
            const auto what = "divider " + std::to_string (l + 1) + ", " + names[i] + " (line " + line.toString().toStdString() + ", head " + head.toString().toStdString() + ")";
            const auto p = points[i];
            const auto before = plain (crossoverId (l));
            press (p);
            EXPECT_EQ (plain (crossoverId (l)), before) << what << ", pressed";
            drag (p.translated (directions[(size_t) l] * dragged / 2.0f, 0.0f));
            drag (p.translated (directions[(size_t) l] * dragged, 0.0f));
            release();

            const auto expected = directions[(size_t) l] * dragged / 1.9f;
            const auto after = plain (crossoverId (l));
            // The crossover keeps whole hertz.
            const auto stepTolerance = stripWidth * (position (after + 0.5f) - position (after)) + 0.3f;
            EXPECT_NEAR ((position (after) - position (before)) * stripWidth, expected, stepTolerance) << what << ": " << before << " Hz to " << after << " Hz";
            const auto moved = dividersOf (render());
            ASSERT_EQ (moved.size(), 3u) << what;
            EXPECT_NEAR (moved[(size_t) l].x - lineX, expected, 1.1f * scale() + stepTolerance) << what << ", as drawn";
            for (int other = 0; other < 3; ++other)
            {
                if (other == l)
                    continue;
                EXPECT_NEAR (moved[(size_t) other].x, dividers[(size_t) other].x, 0.01f) << what << ": divider " << other + 1 << " moved";
            }

            setPlain (crossoverId (l), before);
        }
    }
}

// The switch at the row's left is drawn on above 0.1; a press switches off
// what is drawn on and on what is drawn off.
TEST_P (PointerImaging, PressOnTheStereoizeSwitchTurnsOffWhatIsDrawnOn)
{
    setPlain ("imageStereoize", 30.0f);
    const auto row = stereoizeRow();
    // The switch is the first of the row's accent strokes from the left.
    const auto strokes = boxesAcross (render(), row, accentOnPanel (0.3f), px (2.0f));
    ASSERT_FALSE (strokes.empty()) << row.toString();
    const auto knob = strokes.front();

    struct Case
    {
        float value;
        bool drawnOn;
    };
    for (const auto [value, drawnOn] : { Case { 0.0f, false }, Case { 0.3f, true }, Case { 60.0f, true } })
    {
        setPlain ("imageStereoize", value);
        const auto image = render();
        ASSERT_EQ (! boxOf (image, knob, accentOnPanel (0.5f)).isEmpty(), drawnOn) << "stereoize " << juce::String (value, 1) << " drawn";
        for (size_t i = 0; i < 5; ++i)
        {
            setPlain ("imageStereoize", value);
            click (pressPoints (knob)[i]);
            EXPECT_NEAR (plain ("imageStereoize"), drawnOn ? 0.0f : 50.0f, 0.01f) << "stereoize " << juce::String (value, 1) << ", " << pointNames[i] << " of the switch " << knob.toString();
        }
    }
}

TEST_P (PointerImaging, PressOnTheStereoizeThumbLeavesItAndADragMovesIt)
{
    setPlain ("imageStereoize", 30.0f);
    const auto row = stereoizeRow();
    const auto thumb = boxOfColour (render(), row, palette::sliderThumb, 0);
    ASSERT_FALSE (thumb.isEmpty()) << row.toString();
    for (size_t i = 0; i < 5; ++i)
    {
        const auto what = std::string (pointNames[i]) + " of the thumb " + thumb.toString().toStdString();
        const auto p = pressPoints (thumb)[i];
        setPlain ("imageStereoize", 30.0f);
        press (p);
        EXPECT_NEAR (plain ("imageStereoize"), 30.0f, 0.01f) << what << ", pressed";
        drag (p.translated ((float) px (10.0f), 0.0f));
        drag (p.translated ((float) px (20.0f), 0.0f));
        release();
        EXPECT_NEAR (plain ("imageStereoize"), 30.0f + 20.0f * 0.18f, 0.06f) << what;
    }
}

TEST_P (PointerImaging, PressAndDragInTheVectorscopeChangeNothing)
{
    const auto image = render();
    const auto panels = panelsOf (image);
    ASSERT_EQ (panels.size(), 2u);
    const auto scope = panels.back();
    const auto values = parameterValues();
    for (size_t i = 0; i < 5; ++i)
    {
        const auto p = pressPoints (scope, 2)[i];
        press (p);
        drag (p.translated ((float) px (15.0f), (float) px (-15.0f)));
        release();
        EXPECT_EQ (changedSince (values), juce::String()) << pointNames[i] << " of the vectorscope " << scope.toString();
        EXPECT_EQ (editor->getModuleDisplay().imaging().selectedBand(), 0) << pointNames[i] << " of the vectorscope";
    }
}

INSTANTIATE_TEST_SUITE_P (GuiSizes, PointerImaging, guiSizes, guiSizeName);
