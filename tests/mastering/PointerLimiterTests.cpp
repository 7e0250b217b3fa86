#include "PointerTestSupport.h"

#include <algorithm>
#include <array>
#include <vector>

using namespace corvane::test;
namespace palette = corvane::paletteArgb;

namespace
{
// What the limiter page draws of its two handles, read from the window's
// pixels: the gain fader's thumb and scale ticks, the ceiling line and its
// tag. Every point a test presses comes from here, so a pointer that works
// out its own boxes cannot agree with the picture by construction.
class PointerLimiter : public PointerTest
{
protected:
    void SetUp() override
    {
        PointerTest::SetUp();
        showPage (4);
    }

    // The thumb's fill; its centre is where the fader shows the gain.
    juce::Rectangle<int> thumb()
    {
        const auto image = render();
        return boxOfColour (image, image.getBounds(), palette::faderThumb, 1);
    }

    juce::Rectangle<int> thumbAt (float gainDb)
    {
        setPlain ("limiterGain", gainDb);
        return thumb();
    }

    // A scale as drawn, from the window's pixels.
    struct Scale
    {
        float intercept = 0.0f, slope = 0.0f; // y = intercept + slope x dB, window pixels
        float yOf (float db) const noexcept { return intercept + slope * db; }
        float pixelsPerDb() const noexcept { return -slope; }
    };

    // The fader's scale: the ticks at 6, 12, 18 and 24 dB, read up a column
    // of the track beside its centre line while the thumb sits at 0 dB, and
    // the straight line through them.
    Scale gainScale()
    {
        const auto thumbAtZero = thumbAt (0.0f);
        const auto image = render();
        const auto x = juce::roundToInt ((float) thumbAtZero.getCentreX() - 6.0f * scale());
        const auto ticks = tickCentres (image, x, thumbAtZero.getY() - 1, 4);
        const std::array<float, 4> values { 6.0f, 12.0f, 18.0f, 24.0f };
        Scale s;
        if (ticks.size() != values.size())
        {
            ADD_FAILURE() << "found " << ticks.size() << " ticks above the thumb";
            return s;
        }
        // A least-squares line through the four ticks.
        float meanV = 0.0f, meanY = 0.0f;
        for (size_t i = 0; i < ticks.size(); ++i)
        {
            meanV += values[i] / 4.0f;
            meanY += ticks[i] / 4.0f;
        }
        float covariance = 0.0f, variance = 0.0f;
        for (size_t i = 0; i < ticks.size(); ++i)
        {
            covariance += (values[i] - meanV) * (ticks[i] - meanY);
            variance += (values[i] - meanV) * (values[i] - meanV);
        }
        s.slope = covariance / variance;
        s.intercept = meanY - s.slope * meanV;
        // The thumb at 0 dB sits on the scale's zero, where the ticks lead.
        EXPECT_NEAR (thumbAtZero.toFloat().getCentreY(), s.yOf (0.0f), 1.0f) << "the thumb is not drawn on its own scale";
        return s;
    }

    // The centres of the first bright marks up a column from a row, past the
    // run of the thumb's own edge at the start; each centre is the mark's
    // rows weighted by how far they rise over the track (the darkest pixel
    // just above the start).
    static std::vector<float> tickCentres (const juce::Image& image, int x, int fromY, size_t wanted)
    {
        auto track = 1.0f;
        for (int y = std::max (0, fromY - 40); y <= fromY; ++y)
            track = std::min (track, image.getPixelAt (x, y).getBrightness());
        const auto rise = [&] (int y)
        { return image.getPixelAt (x, y).getBrightness() - track; };
        constexpr float markRise = 0.012f;
        std::vector<float> centres;
        int y = fromY;
        while (y >= 0 && rise (y) > markRise)
            --y;
        while (y >= 0 && centres.size() < wanted)
        {
            if (rise (y) <= markRise)
            {
                --y;
                continue;
            }
            float weight = 0.0f, sum = 0.0f;
            for (; y >= 0 && rise (y) > markRise; --y)
            {
                weight += rise (y);
                sum += rise (y) * ((float) y + 0.5f);
            }
            centres.push_back (sum / weight);
        }
        return centres;
    }

    // The ceiling line: the rows that hold a long run of its colour.
    juce::Rectangle<int> ceilingLine()
    {
        const auto image = render();
        const auto isLine = matching (juce::Colour (palette::ceilingLine), 2);
        const auto minimumRun = juce::roundToInt (150.0f * scale());
        juce::Rectangle<int> line;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto row = boxOf (image, { 0, y, image.getWidth(), 1 }, isLine);
            if (row.getWidth() >= minimumRun)
                line = line.isEmpty() ? row : line.getUnion (row);
        }
        return line;
    }

    juce::Rectangle<int> ceilingLineAt (float ceilingDb)
    {
        setPlain ("ceiling", ceilingDb);
        return ceilingLine();
    }

    // The tag's fill, drawn at 0.94 over the panel and the line through it
    // (whatever lies under it shows through by 0.06): its largest patch, as
    // the edges of the red read-outs' letters blend to the same colour.
    juce::Rectangle<int> ceilingTag()
    {
        const auto image = render();
        const juce::Colour tag (palette::ceilingTag);
        const auto patches = patchesOf (image, [tag] (juce::Colour c)
                                        {
                                            const auto within = [] (juce::uint8 drawn, juce::uint8 fill)
                                            {
                                                const auto under = (float) drawn - 0.94f * (float) fill;
                                                return under >= -2.0f && under <= 0.06f * 255.0f + 2.0f;
                                            };
                                            return within (c.getRed(), tag.getRed()) && within (c.getGreen(), tag.getGreen()) && within (c.getBlue(), tag.getBlue()); });
        return patches.empty() ? juce::Rectangle<int>() : patches.front();
    }

    // The ceiling's scale as drawn: the line at the top and the bottom of its range.
    Scale ceilingScale()
    {
        const auto top = ceilingLineAt (0.0f).toFloat().getCentreY();
        const auto bottom = ceilingLineAt (-12.0f).toFloat().getCentreY();
        return { top, (top - bottom) / 12.0f };
    }

    // A press, a drag in two steps (half way, then all the way) and a release.
    void dragBy (juce::Point<float> from, float dy)
    {
        press (from);
        drag (from.translated (0.0f, dy * 0.5f));
        drag (from.translated (0.0f, dy));
        release (from.translated (0.0f, dy));
    }
};

// The presses of the tables that grab a handle: a point of the drawn box.
enum class Grab
{
    centre,
    leftEdge,
    rightEdge,
    topEdge,
    bottomEdge
};

juce::Point<float> pointOf (juce::Rectangle<int> box, Grab grab)
{
    return pressPoints (box)[(size_t) grab];
}
} // namespace

// A press on the drawn thumb without moving leaves the gain as it was.
TEST_P (PointerLimiter, PressOnTheGainThumbLeavesTheGain)
{
    for (const auto gain : { 0.0f, 15.0f, 30.0f })
    {
        const auto drawn = thumbAt (gain);
        ASSERT_FALSE (drawn.isEmpty()) << gain;
        for (size_t i = 0; i < 5; ++i)
        {
            click (pressPoints (drawn)[i]);
            EXPECT_NEAR (plain ("limiterGain"), gain, 0.05f) << "at " << gain << " dB, " << pointNames[i] << " of " << drawn.toString();
            setPlain ("limiterGain", gain);
        }
    }
}

// A thumb grabbed anywhere keeps its offset from the pointer: it moves by
// the pointer's movement, and the gain by what the scale shows for that.
// Drags are whole decibels of the drawn scale, so that the gain's 0.1 dB
// steps let the thumb land exactly under the pointer.
TEST_P (PointerLimiter, DraggedGainThumbStaysUnderThePointer)
{
    struct Row
    {
        float fromDb;
        Grab grab;
        float byDb; // as drawn on the scale, up positive
    };
    const auto scaleDrawn = gainScale();
    for (const auto& row : { Row { 15.0f, Grab::centre, 3.0f }, Row { 15.0f, Grab::topEdge, -6.0f }, Row { 0.0f, Grab::bottomEdge, 3.0f }, Row { 30.0f, Grab::leftEdge, -6.0f }, Row { 12.0f, Grab::rightEdge, 12.0f } })
    {
        const auto before = thumbAt (row.fromDb);
        const auto dy = -row.byDb * scaleDrawn.pixelsPerDb();
        dragBy (pointOf (before, row.grab), dy);
        const auto after = thumb();
        EXPECT_NEAR ((float) (after.getCentreY() - before.getCentreY()), dy, 1.0f) << "from " << row.fromDb << " dB, grabbed at " << pointNames[(size_t) row.grab] << ", by " << row.byDb << " dB";
        EXPECT_NEAR (plain ("limiterGain"), row.fromDb + row.byDb, 0.05f) << "from " << row.fromDb << " dB by " << row.byDb << " dB";
    }
}

// The fader maps through the track it is drawn on: the thumb's centre
// brought to a mark of the scale reads the mark's value.
TEST_P (PointerLimiter, GainThumbBroughtToAMarkReadsTheMark)
{
    struct Row
    {
        float fromDb, toDb;
    };
    const auto scaleDrawn = gainScale();
    for (const auto& row : { Row { 15.0f, 20.0f }, Row { 0.0f, 18.0f }, Row { 30.0f, 6.0f }, Row { 12.0f, 24.0f } })
    {
        const auto from = thumbAt (row.fromDb).toFloat().getCentre();
        dragBy (from, scaleDrawn.yOf (row.toDb) - from.y);
        EXPECT_NEAR (plain ("limiterGain"), row.toDb, 0.1f) << "from " << row.fromDb << " dB to the mark of " << row.toDb;
        EXPECT_NEAR (thumb().toFloat().getCentreY(), scaleDrawn.yOf (row.toDb), 1.0f) << "from " << row.fromDb << " dB to the mark of " << row.toDb;
    }
}

// A press in the fader's column off the thumb brings the thumb's centre to
// the pointer, held to the track's ends above and below it.
TEST_P (PointerLimiter, PressOffTheGainThumbBringsItToThePointer)
{
    enum class Across
    {
        thumbCentre,
        thumbLeft,
        thumbRight
    };
    struct Row
    {
        float fromDb;
        Across across;
        float atDb; // the press's height on the drawn scale; beyond 0..30 it lies past the track's end
        float expectedDb;
    };
    const auto scaleDrawn = gainScale();
    for (const auto& row : { Row { 0.0f, Across::thumbCentre, 12.0f, 12.0f }, Row { 0.0f, Across::thumbLeft, 24.0f, 24.0f }, Row { 30.0f, Across::thumbRight, 6.0f, 6.0f }, Row { 30.0f, Across::thumbCentre, 18.0f, 18.0f }, Row { 0.0f, Across::thumbCentre, 31.0f, 30.0f }, Row { 30.0f, Across::thumbLeft, -1.0f, 0.0f } })
    {
        const auto before = thumbAt (row.fromDb);
        const auto b = before.toFloat();
        const auto x = row.across == Across::thumbCentre ? b.getCentreX() : (row.across == Across::thumbLeft ? b.getX() + 2.0f : b.getRight() - 2.0f);
        const juce::Point<float> at { x, scaleDrawn.yOf (row.atDb) };
        ASSERT_FALSE (b.contains (at)) << "the press at " << row.atDb << " dB lies on the thumb";
        click (at);
        EXPECT_NEAR (thumb().toFloat().getCentreY(), scaleDrawn.yOf (row.expectedDb), 1.0f) << "from " << row.fromDb << " dB, pressed at " << row.atDb << " dB";
        EXPECT_NEAR (plain ("limiterGain"), row.expectedDb, 0.1f) << "from " << row.fromDb << " dB, pressed at " << row.atDb << " dB";
    }
}

// A press on the drawn line or anywhere on its tag without moving leaves
// the ceiling as it was.
TEST_P (PointerLimiter, PressOnTheCeilingLineOrTagLeavesTheCeiling)
{
    for (const auto ceiling : { 0.0f, -6.0f, -12.0f })
    {
        const auto line = ceilingLineAt (ceiling);
        const auto tag = ceilingTag();
        ASSERT_FALSE (line.isEmpty()) << ceiling;
        ASSERT_FALSE (tag.isEmpty()) << ceiling;
        // The line is a pixel or two high: its middle and both ends.
        std::vector<std::pair<juce::Point<float>, juce::String>> points;
        for (size_t i = 0; i < 3; ++i)
            points.emplace_back (pressPoints (line)[i], juce::String ("line ") + pointNames[i]);
        for (size_t i = 0; i < 5; ++i)
            points.emplace_back (pressPoints (tag)[i], juce::String ("tag ") + pointNames[i]);
        for (const auto& [point, name] : points)
        {
            click (point);
            EXPECT_NEAR (plain ("ceiling"), ceiling, 0.05f) << "at " << ceiling << " dB, " << name << " of " << (name.startsWith ("line") ? line : tag).toString();
            setPlain ("ceiling", ceiling);
        }
    }
}

// The line grabbed on itself or on its tag keeps its offset from the
// pointer; drags are whole decibels of the drawn scale, so that the
// parameter's 0.1 dB steps let the line land under the pointer.
TEST_P (PointerLimiter, DraggedCeilingLineStaysUnderThePointer)
{
    struct Row
    {
        float fromDb;
        bool onTag;
        Grab grab;
        float byDb; // up positive
    };
    const auto scaleDrawn = ceilingScale();
    for (const auto& row : { Row { 0.0f, false, Grab::centre, -2.0f }, Row { -6.0f, true, Grab::centre, 1.0f }, Row { -6.0f, false, Grab::leftEdge, -2.0f }, Row { -12.0f, true, Grab::topEdge, 1.0f }, Row { -3.0f, true, Grab::bottomEdge, -6.0f } })
    {
        const auto before = ceilingLineAt (row.fromDb);
        const auto grabbed = row.onTag ? ceilingTag() : before;
        const auto dy = -row.byDb * scaleDrawn.pixelsPerDb();
        dragBy (pointOf (grabbed, row.grab), dy);
        const auto what = juce::String (row.onTag ? "tag " : "line ") + pointNames[(size_t) row.grab];
        EXPECT_NEAR (ceilingLine().toFloat().getCentreY() - before.toFloat().getCentreY(), dy, 1.0f) << "from " << row.fromDb << " dB, grabbed at " << what << ", by " << row.byDb << " dB";
        EXPECT_NEAR (plain ("ceiling"), row.fromDb + row.byDb, 0.05f) << "from " << row.fromDb << " dB, grabbed at " << what << ", by " << row.byDb << " dB";
    }
}

// A press half a decibel beside the line, off it and off the tag but well
// within its reach, brings the line to the pointer; the line maps through
// the box it is drawn in.
TEST_P (PointerLimiter, PressBesideTheCeilingLineBringsItToThePointer)
{
    struct Row
    {
        float fromDb, atDb;
        float acrossLine; // where along the drawn line, 0 at its left end
    };
    const auto scaleDrawn = ceilingScale();
    for (const auto& row : { Row { 0.0f, -0.5f, 0.5f }, Row { -6.0f, -5.5f, 0.25f }, Row { -6.0f, -6.5f, 0.5f }, Row { -12.0f, -11.5f, 0.1f } })
    {
        const auto line = ceilingLineAt (row.fromDb).toFloat();
        const auto tag = ceilingTag().toFloat();
        const juce::Point<float> at { line.getX() + line.getWidth() * row.acrossLine, scaleDrawn.yOf (row.atDb) };
        ASSERT_FALSE (tag.contains (at) || line.contains (at)) << "the press at " << row.atDb << " dB lies on what is drawn";
        click (at);
        EXPECT_NEAR (ceilingLine().toFloat().getCentreY(), at.y, 1.0f) << "from " << row.fromDb << " dB, pressed at " << row.atDb << " dB";
        EXPECT_NEAR (plain ("ceiling"), row.atDb, 0.05f) << "from " << row.fromDb << " dB, pressed at " << row.atDb << " dB";
    }
}

INSTANTIATE_TEST_SUITE_P (GuiSizes, PointerLimiter, guiSizes, guiSizeName);
