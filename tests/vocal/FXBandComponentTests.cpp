/*
 * Tests the band selector strip that edits the bandLow and bandHigh parameters: its logarithmic
 * axis and labels, how drags are limited, which handle a press picks, how writes reach the host,
 * and what it paints. Each test uses a fixture that starts the GUI runtime and builds a processor
 * and a band component bound to it at 536 × 52. The fixture drives the component with synthetic
 * mouse events at height 32.
 */
#include "SorrelEditorFixture.h"

using namespace sorrel::test;

namespace
{
struct FXBandSelector : ::testing::Test
{
    FXBandSelector() { band.setSize (536, 52); }

    // Each drag is a fresh press followed by one move, so the handle is picked anew from the press
    // position.
    void drag (float pressX, float dragX)
    {
        band.mouseDown (mouseAt (band, pressX, 32.0f));
        band.mouseDrag (mouseAt (band, dragX, 32.0f));
    }

    juce::Image render() { return band.createComponentSnapshot (band.getLocalBounds(), true, 1.0f); }

    // Declared first so the GUI runtime exists before, and outlives, the processor and component
    // below.
    juce::ScopedJuceInitialiser_GUI gui;
    SorrelAudioProcessor processor;
    FXBandComponent band { processor };
};
} // namespace

TEST_F (FXBandSelector, AxisIsLogarithmicBetweenTheMargins)
{
    // The axis runs from 20 Hz at x = 38 to 20 kHz at x = 498, evenly in log frequency. The
    // midpoint 268 gives √(20 × 20000) ≈ 632.5 Hz, and x outside the margins clamps.
    const std::pair<float, float> points[] = { { 38.0f, 20.0f }, { 498.0f, 20000.0f }, { 268.0f, 632.4555f }, { 0.0f, 20.0f }, { 536.0f, 20000.0f } };
    for (auto [x, hz] : points)
        EXPECT_NEAR (band.xToFrequency (x), hz, hz * 1.0e-5f) << "x " << x;

    // 1 kHz lands at 38 + 460 × log(50) / log(1000) ≈ 298.5; frequencies outside 20 Hz .. 20 kHz
    // clamp to the margins.
    const std::pair<float, float> edges[] = { { 1000.0f, 298.5f }, { 20.0f, 38.0f }, { 20000.0f, 498.0f }, { 5.0f, 38.0f }, { 40000.0f, 498.0f } };
    for (auto [hz, x] : edges)
        EXPECT_NEAR (band.frequencyToX (hz), x, 0.01f) << hz << " Hz";

    // Below 1 kHz the label is whole hertz with the fraction dropped; from 1 kHz up it is
    // kilohertz with one decimal.
    const std::pair<float, const char*> texts[] = { { 20.0f, "20Hz" }, { 999.9f, "999Hz" }, { 1000.0f, "1.0kHz" }, { 9500.0f, "9.5kHz" }, { 20000.0f, "20.0kHz" } };
    for (auto [hz, text] : texts)
        EXPECT_EQ (FXBandComponent::formatFrequency (hz), text);
}

TEST_F (FXBandSelector, DraggingKeepsTheEdgesApartAndInRange)
{
    struct DragCase
    {
        float low, high, pressHz, dragX;
        const char* id;
        float expected;
    };
    // A dragged edge is held 200 Hz from the other and within its own parameter range; here the
    // range is the tighter limit, 12 kHz for bandLow and 1 kHz for bandHigh.
    const DragCase cases[] = {
        { 20.0f, 20000.0f, 20.0f, 600.0f, "bandLow", 12000.0f }, // the parameter's maximum, not 19800
        { 20.0f, 20000.0f, 20000.0f, -50.0f, "bandHigh", 1000.0f }, // the parameter's minimum, not 220
        { 20.0f, 5000.0f, 20.0f, -1.0f, "bandLow", 20.0f },
        { 1000.0f, 5000.0f, 1000.0f, 0.0f, "bandLow", 20.0f },
    };
    for (const auto& c : cases)
    {
        setParameter (processor, "bandLow", c.low);
        setParameter (processor, "bandHigh", c.high);
        drag (band.frequencyToX (c.pressHz), c.dragX);
        EXPECT_NEAR (plainValue (processor, c.id), c.expected, 0.01f) << c.id << " from " << c.low << "-" << c.high;
    }

    // Against the other edge: 200 Hz from it.
    setParameter (processor, "bandLow", 20.0f);
    setParameter (processor, "bandHigh", 5000.0f);
    // Low dragged past a high of 5 kHz stops at 4800 Hz; high dragged past a low of 4 kHz stops at
    // 4200 Hz.
    drag (band.frequencyToX (20.0f), band.frequencyToX (8000.0f));
    EXPECT_NEAR (plainValue (processor, "bandLow"), 4800.0f, 0.01f);

    setParameter (processor, "bandLow", 4000.0f);
    setParameter (processor, "bandHigh", 20000.0f);
    drag (band.frequencyToX (20000.0f), band.frequencyToX (3000.0f));
    EXPECT_NEAR (plainValue (processor, "bandHigh"), 4200.0f, 0.01f);
}

TEST_F (FXBandSelector, PressPicksTheNearerHandleAndEachMoveIsOneGesture)
{
    // 0 means no handle is held; 1 is the low edge, 2 the high one.
    EXPECT_EQ (band.getDragHandle(), 0);

    HostNotifications host;
    processor.addListener (&host);
    band.mouseDrag (mouseAt (band, 400.0f, 32.0f));
    EXPECT_EQ (host.changes, 0) << "no press yet: nothing to drag";

    // The default handles sit at x = 38 and 498.
    band.mouseDown (mouseAt (band, 268.0f, 32.0f));
    EXPECT_EQ (band.getDragHandle(), 2) << "midway picks the high edge";
    band.mouseDown (mouseAt (band, 267.0f, 32.0f));
    EXPECT_EQ (band.getDragHandle(), 1);
    EXPECT_EQ (host.changes + host.begins, 0) << "a press writes nothing";

    setParameter (processor, "bandLow", 5000.0f);
    setParameter (processor, "bandHigh", 5000.0f);
    // With both edges at 5 kHz the handles coincide, so even a press far to the left picks the
    // high one.
    band.mouseDown (mouseAt (band, 10.0f, 32.0f));
    EXPECT_EQ (band.getDragHandle(), 2) << "coinciding handles pick the high edge";

    setParameter (processor, "bandLow", 200.0f);
    setParameter (processor, "bandHigh", 2000.0f);
    // Resets the counters so only the drag below is counted.
    host = {};

    // The band is off, and dragging still writes.
    band.mouseDown (mouseAt (band, 480.0f, 32.0f));
    // With edges at 200 Hz and 2 kHz the handles sit near x = 191 and 345, so the press at 480
    // takes the high edge. Each of the ten moves must open and close its own gesture, and the
    // last, at x = 445, sets bandHigh.
    for (int i = 0; i < 10; ++i)
        band.mouseDrag (mouseAt (band, 400.0f + 5.0f * (float) i, 32.0f));
    processor.removeListener (&host);
    EXPECT_EQ (host.begins, 10);
    EXPECT_EQ (host.ends, 10);
    EXPECT_NEAR (plainValue (processor, "bandHigh"), band.xToFrequency (445.0f), 0.01f);
    EXPECT_FLOAT_EQ (plainValue (processor, "bandLow"), 200.0f);
}

TEST_F (FXBandSelector, PaintsRangeAndHandlesInTheBandsState)
{
    // Defaults: the range covers the whole track in the dim colours.
    auto image = render();
    // Probe points: 268 is the track's middle, y = 24 the gap above the track, x = 38 and 497 the
    // default handle positions.
    expectColour (image.getPixelAt (268, 32), 0xFF5F4E56, "range, band off");
    expectColour (image.getPixelAt (268, 24), 0x00000000, "transparent between caption and track");
    EXPECT_GT (image.getPixelAt (38, 32).getAlpha(), 0x80) << "low handle at the left end";
    EXPECT_GT (image.getPixelAt (497, 32).getAlpha(), 0x80) << "high handle at the right end";
    expectColour (image.getPixelAt (20, 32), 0x00000000, "nothing left of the handle");

    setParameter (processor, "bandEnabled", 1.0f);
    setParameter (processor, "bandLow", 1000.0f);
    image = render();
    // With the low edge at 1 kHz (x ≈ 298.5) the point at 268 lies left of the range and shows the
    // bare track.
    expectColour (image.getPixelAt (268, 32), 0xFF2A2227, "track left of the range");
    expectColour (image.getPixelAt (400, 32), 0xFFF23040, "range, band on");
    EXPECT_GT (image.getPixelAt (298, 32).getGreen(), 0xD0) << "low handle at 1 kHz, bright when on";

    // At 75 % the strip keeps its pixel sizes.
    band.setSize (402, 39);
    // The snapshot is taken at scale 1, so pixel coordinates are component coordinates at the
    // smaller size.
    image = render();
    expectColour (image.getPixelAt (300, 32), 0xFFF23040, "range at 75 %");
    expectColour (image.getPixelAt (300, 37), 0x00000000, "track stays 8 pixels high");
}
