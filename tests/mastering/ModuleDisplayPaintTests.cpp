#include "ModuleDisplayTestSupport.h"

#include <cmath>

using namespace corvane::test;

namespace
{
const juce::Colour pageBackground (0xFF111314u), plotBackground (0xFF0C0E0Fu), accent (0xFFC4D3DCu), textColour (0xFFEEF1F3u);
}

TEST_F (ModuleDisplayTest, FramesEveryPageAndStoresItsDisplayRectangle)
{
    struct FrameCase
    {
        int page;
        juce::Rectangle<int> display;
        bool plotFill;
    };
    const FrameCase cases[] = {
        { 0, { 58, 300, 964, 242 }, true },
        { 2, { 58, 300, 964, 242 }, true },
        { 3, { 58, 300, 964, 422 }, true },
        { 4, { 40, 252, 1000, 332 }, false },
    };
    for (const auto& c : cases)
    {
        const auto image = paint (c.page, "frame-page-" + juce::String (c.page));
        EXPECT_EQ (display.displayBounds(), c.display) << "page " << c.page;
        EXPECT_EQ (pixel (image, 35, 400), pageBackground) << "page " << c.page;
        // Just inside the display's lower left corner.
        const auto inside = pixel (image, (float) c.display.getX() + 5.0f, (float) c.display.getBottom() - 5.0f);
        EXPECT_EQ (inside, c.plotFill ? plotBackground : pageBackground) << "page " << c.page;
    }

    // The compressor page has no display rectangle for the pointer.
    const auto image = paint (1, "frame-page-1");
    EXPECT_TRUE (display.displayBounds().isEmpty());
    EXPECT_EQ (pixel (image, 35, 400), pageBackground);
}

TEST_F (ModuleDisplayTest, EqNodesSitAtTheirGainExceptForGainlessTypes)
{
    setBand (2, 2, 1000.0f, 12.0f); // a Bell at +R
    setBand (0, 0, 100.0f, 9.0f); // a Low Cut with a stray gain
    const auto image = paint (0, "eq-nodes");
    const auto plot = display.displayBounds().toFloat();

    const auto bell = display.eq().handleCentre (2);
    EXPECT_FLOAT_EQ (bell.y, plot.getY());
    EXPECT_NEAR (bell.x, plot.getX() + plot.getWidth() * 0.5663f, 0.5f);
    const auto cut = display.eq().handleCentre (0);
    EXPECT_FLOAT_EQ (cut.y, plot.getCentreY());

    // Node discs in the accent colour, beside the band number.
    EXPECT_TRUE (near (pixel (image, bell.x - 6.0f, bell.y + 2.0f), accent)) << pixel (image, bell.x - 6.0f, bell.y + 2.0f).toDisplayString (true);
    EXPECT_TRUE (near (pixel (image, cut.x - 6.0f, cut.y), accent));

    // The curve peaks 0.44 of the height above the centre, not at the node.
    const auto peakRow = plot.getCentreY() - 0.44f * plot.getHeight();
    EXPECT_TRUE (near (pixel (image, bell.x, peakRow), accent, 24)) << pixel (image, bell.x, peakRow).toDisplayString (true);
}

TEST_F (ModuleDisplayTest, EqCurveBeyondTheRangeIsClippedFlat)
{
    setBand (2, 2, 1000.0f, 12.0f);
    display.eq().setDisplayRange (3);
    const auto image = paint (0, "eq-range-3");
    const auto plot = display.displayBounds().toFloat();
    const auto ceilingRow = plot.getCentreY() - 0.44f * plot.getHeight();

    // Either side of the peak the Bell is still above +3 dB: the curve runs along the clip line.
    for (const auto f : { 700.0f, 1000.0f, 1400.0f })
    {
        const auto x = plot.getX() + plot.getWidth() * corvane::display::frequencyToNorm (f);
        EXPECT_TRUE (near (pixel (image, x, ceilingRow), accent, 24)) << f << " Hz " << pixel (image, x, ceilingRow).toDisplayString (true);
        EXPECT_FALSE (near (pixel (image, x, ceilingRow - 4.0f), accent, 40)) << f << " Hz";
    }
}

TEST_F (ModuleDisplayTest, AddBandCursorFollowsEmptySpaceAndItsTagStaysInside)
{
    layOut (0);
    const auto plot = display.displayBounds().toFloat();
    auto& state = display.eq().pointer();
    state.followed = true;
    const auto tagRow = plot.getY() + 17.0f;

    // Near the right edge the tag narrows: its right edge stops 6 pixels inside the plot.
    state.position = { plot.getRight() - 10.0f, plot.getCentreY() + 40.0f };
    auto image = paint (0, "eq-hover-right");
    EXPECT_EQ (pixel (image, plot.getRight() - 4.0f, tagRow), plotBackground);
    EXPECT_NE (pixel (image, plot.getRight() - 52.0f, tagRow), plotBackground);

    // Near the left edge the tag moves right to start 6 pixels inside.
    state.position = { plot.getX() + 10.0f, plot.getCentreY() + 40.0f };
    image = paint (0, "eq-hover-left");
    EXPECT_EQ (pixel (image, plot.getX() + 3.0f, tagRow), plotBackground);
    EXPECT_NE (pixel (image, plot.getX() + 7.0f + 84.0f, tagRow), plotBackground);

    // Over a band node there is no cursor and no tag.
    setBand (4, 2, 1000.0f, 0.0f);
    state.hoveredHandle = 4;
    state.position = display.eq().handleCentre (4);
    image = paint (0, "eq-hover-node");
    EXPECT_EQ (pixel (image, state.position.x - 30.0f, tagRow), plotBackground);
}

TEST_F (ModuleDisplayTest, EqBandReadoutShowsOnlyForASwitchedOnSelection)
{
    setBand (2, 2, 500.0f, -2.5f);
    set ("eqB3Q", 0.707f);
    EXPECT_EQ (display.eq().selectedBand(), -1);
    display.eq().setSelectedBand (2);
    EXPECT_EQ (display.eq().bandReadoutText (2), "BAND 3  Bell  |  Stereo  |  500.0 Hz  |  -2.5 dB  |  Q 0.71");

    auto image = paint (0, "eq-readout");
    const auto plot = display.displayBounds().toFloat();
    const juce::Point<float> insideBox (plot.getCentreX() - 298.0f, plot.getBottom() - 16.0f);
    EXPECT_NE (pixel (image, insideBox.x, insideBox.y), plotBackground);

    // A cut band names its slope; a band from 1 kHz shows its frequency plainly.
    setBand (2, 4, 2500.0f, 0.0f);
    set ("eqB3Slope", 2.0f);
    EXPECT_EQ (display.eq().bandReadoutText (2),
               "BAND 3  High Cut  |  Stereo  |  " + CorvaneAudioProcessor::getEqSlopeName (2) + "  |  2500 Hz  |  0.0 dB  |  Q 0.71");

    set ("eqB3On", 0.0f);
    image = paint (0);
    EXPECT_EQ (pixel (image, insideBox.x, insideBox.y), plotBackground);
}

TEST_F (ModuleDisplayTest, AnalyserFollowsTheOutputOnlyWhileTheEqIsOn)
{
    auto audio = makeTestSignal (48000, 48000.0, 2, 0.5f);
    processInBlocks (*processor, audio, 512);
    for (int i = 0; i < 4; ++i)
        processor->computeSpectrum();

    paint (0);
    paint (0, "eq-analyser");
    const auto& eq = display.eq();
    EXPECT_GT (eq.analyserLevel(), 0.3f);
    int filled = 0;
    for (const auto y : eq.analyserTrace())
        filled += y != 0.0f ? 1 : 0;
    EXPECT_EQ (filled, processor->getNumSpectrumBins());

    // Switched off, the trace is neither drawn nor moved, and the level falls.
    const auto trace = eq.analyserTrace();
    const auto level = eq.analyserLevel();
    set ("eqEnabled", 0.0f);
    paint (0);
    EXPECT_EQ (eq.analyserTrace(), trace);
    EXPECT_NEAR (eq.analyserLevel(), level * 0.74f, 1.0e-5f);
}

//==============================================================================
TEST_F (ModuleDisplayTest, LimiterCeilingLineSpansTheParameterRange)
{
    for (const auto ceiling : { 0.0f, -6.0f, -12.0f })
    {
        set ("ceiling", ceiling);
        const auto image = paint (4, "limiter-ceiling-" + juce::String (ceiling));
        const auto m = display.limiter().layout().ceiling.reduced (12.0f, 10.0f);
        const auto y = (float) juce::roundToInt (m.getY() + m.getHeight() * (-ceiling / 12.0f));
        EXPECT_EQ (pixel (image, m.getX() + 40.0f, y), juce::Colour (0xFFEB3746u)) << ceiling;
        // The pointer finds the line where it is drawn.
        EXPECT_EQ (display.limiter().hitTestHandle ({ m.getX() + 40.0f, y }), LimiterPage::ceilingHandle) << ceiling;
    }
}

TEST_F (ModuleDisplayTest, LimiterMetersLightWhatTheProcessorReports)
{
    // A tall page makes every LED segment several pixels high.
    const juce::Rectangle<float> area (30.0f, 244.0f, 1020.0f, 700.0f);
    const auto segmentsOf = [this] (const juce::Image& image, bool gainReduction, juce::Colour lit, int tolerance)
    {
        display.getState().currentPage = 4;
        auto i = display.limiter().layout().output.reduced (16.0f, 12.0f);
        i.removeFromBottom (50.0f);
        i.removeFromTop (34.0f);
        i.removeFromRight (50.0f);
        const auto meterX = i.getCentreX() - 44.0f + (gainReduction ? 52.0f : 0.0f) + 18.0f;
        const auto s = (i.getHeight() - 78.75f) / 64.0f;
        int count = 0;
        for (int k = 0; k < 64; ++k)
        {
            const auto y = gainReduction ? i.getY() + (float) k * (s + 1.25f) + s / 2.0f : i.getBottom() - (float) k * (s + 1.25f) - s / 2.0f;
            count += near (pixel (image, meterX, y), lit, tolerance) ? 1 : 0;
        }
        return count;
    };

    // Loud programme through the limiter, then 3 dB of output gain past the ceiling.
    set ("ceiling", -3.0f);
    set ("limiterGain", 12.0f);
    set ("output", 3.0f);
    auto audio = makeTestSignal (24000, 48000.0, 2, 0.9f);
    processInBlocks (*processor, audio, 512);

    auto image = paint (4, area, "limiter-meters");
    const auto gr = std::abs (processor->getLimiterGainReductionDb());
    ASSERT_GT (gr, 1.0f);
    const auto expectedLit = (int) std::ceil (juce::jlimit (0.0f, 1.0f, gr / 18.0f) * 64.0f);
    // Lit segments are red, from 247 down to 184 alpha; the over indicator covers the top ones in a brighter red.
    EXPECT_NEAR (segmentsOf (image, true, juce::Colour (0xFFEB3746u), 70), expectedLit, 1);

    // The output peak sits about 3 dB over the ceiling: the over box reaches its full 22 pixels.
    ASSERT_GT (processor->getOutputPeakDb() - (-3.0f), 2.0f);
    {
        auto i = display.limiter().layout().output.reduced (16.0f, 12.0f);
        i.removeFromBottom (50.0f);
        i.removeFromTop (34.0f);
        i.removeFromRight (50.0f);
        const auto x = i.getCentreX() + 8.0f + 18.0f;
        EXPECT_EQ (pixel (image, x, i.getY() + 20.0f), juce::Colour (0xFFFF484Eu));
        EXPECT_NE (pixel (image, x, i.getY() + 23.0f), juce::Colour (0xFFFF484Eu));
    }

    // Switched off: no lit segment anywhere, no over box.
    set ("limEnabled", 0.0f);
    image = paint (4, area, "limiter-off");
    EXPECT_EQ (segmentsOf (image, true, juce::Colour (0xFFEB3746u), 70), 0);
    EXPECT_EQ (segmentsOf (image, true, juce::Colour (0xFFFF484Eu), 8), 0);
    EXPECT_EQ (segmentsOf (image, false, juce::Colour (0xFFDADEE0u), 8) + segmentsOf (image, false, juce::Colour (0xEDC4D3DCu).overlaidWith ({}), 40), 0);
}

TEST_F (ModuleDisplayTest, LimiterStyleLineNamesTheSettings)
{
    set ("limiterStyle", 2.0f);
    set ("limiterLookahead", 2.5f);
    set ("limiterAttack", 275.0f);
    set ("limiterRelease", 1200.0f);
    set ("limiterLinkTransients", 75.0f);
    set ("limiterLinkRelease", 37.5f);
    EXPECT_EQ (display.limiter().styleLineText(), "STYLE  Punchy     LOOK  2.50 ms     ATT  275 ms     REL  1.2 s     LINK  75/37.5%");
    set ("limiterLookahead", 0.18f);
    EXPECT_TRUE (display.limiter().styleLineText().contains ("LOOK  0.180 ms"));
}

//==============================================================================
TEST_F (ModuleDisplayTest, CompressorNeedleRestsAtZeroWhileSwitchedOff)
{
    set ("compEnabled", 0.0f);
    const auto image = paint (1, "compressor-off");
    // Strip of the 528-pixel page: scale from x 86 to 994, needle baseline at y 353.
    EXPECT_TRUE (near (pixel (image, 86.0f, 340.0f), textColour, 10)) << pixel (image, 86.0f, 340.0f).toDisplayString (true);
    EXPECT_FALSE (near (pixel (image, 95.0f, 340.0f), textColour, 40));
}

TEST_F (ModuleDisplayTest, SaturationButtonsFollowTheBandCount)
{
    const auto face = juce::Colour (0xFF373C3Fu);
    for (const auto count : { 1, 2, 3 })
    {
        set ("satBandCount", (float) count);
        display.saturation().setSelectedBand (2);
        const auto image = paint (2, "saturation-bands-" + juce::String (count));
        EXPECT_EQ (display.saturation().selectedBand(), count - 1);
        const auto lane = display.saturation().layout().lane;
        const auto faceAt = [&] (float x)
        { return pixel (image, x + 3.0f, lane.getY() + 16.0f) == face; };
        // "+" at the right while a band can be added, "-" left of it (or at the right with three bands).
        EXPECT_EQ (faceAt (lane.getRight() - 26.0f), true) << count;
        EXPECT_EQ (faceAt (lane.getRight() - 50.0f), count == 2) << count;
    }
}

//==============================================================================
TEST_F (ModuleDisplayTest, VectorscopeZoomDecaysInSilenceAndRestartsOnASoloChange)
{
    auto& heatMapScale = display.imaging().heatMapScale();
    paint (3);
    heatMapScale = 1.0f;
    paint (3);
    EXPECT_NEAR (heatMapScale, 0.94f, 1.0e-6f);

    // Switched off, the correlation bar keeps its 2-pixel minimum at the middle.
    set ("imgEnabled", 0.0f);
    auto image = paint (3, "imaging-off");
    auto q = display.imaging().vectorscopeBounds().reduced (10.0f, 28.0f);
    q.removeFromBottom (8.0f);
    q.removeFromRight (42.0f);
    const auto r = std::max (160.0f, std::min (q.getWidth() - 40.0f, 2.0f * std::max (70.0f, q.getHeight() - 25.0f))) / 2.0f;
    const auto middle = q.getBottom() - 15.0f - r / 2.0f;
    const auto barX = q.getRight() + 15.0f;
    const auto green = juce::Colour (0xFF101417u).overlaidWith (juce::Colour (0xE050C8A0u));
    EXPECT_TRUE (near (pixel (image, barX, middle + 1.0f), green, 12)) << pixel (image, barX, middle + 1.0f).toDisplayString (true);
    EXPECT_FALSE (near (pixel (image, barX, middle - 3.0f), green, 40));
    EXPECT_FALSE (near (pixel (image, barX, middle + 4.0f), green, 40));
    set ("imgEnabled", 1.0f);
    heatMapScale = 1.0f;

    set ("imageSoloOn", 1.0f);
    paint (3, "imaging-solo");
    EXPECT_NEAR (heatMapScale, 0.05f * 0.94f, 1.0e-6f);
    paint (3);
    EXPECT_NEAR (heatMapScale, 0.05f * 0.94f * 0.94f, 1.0e-6f);
}

TEST_F (ModuleDisplayTest, VectorscopePutsALeftHeavySignalRightOfTheCentre)
{
    // The left channel larger than the right in every sample: a rectified sine on the left, silence on the right.
    auto audio = makeSine (16384, 48000.0, 440.0, 0.5f);
    for (int n = 0; n < audio.getNumSamples(); ++n)
        audio.setSample (0, n, std::abs (audio.getSample (0, n)));
    audio.clear (1, 0, audio.getNumSamples());
    processInBlocks (*processor, audio, 512);
    juce::Image image;
    for (int i = 0; i < 4; ++i)
        image = paint (3, "imaging-left-heavy");

    auto q = display.imaging().vectorscopeBounds().reduced (10.0f, 28.0f);
    q.removeFromBottom (8.0f);
    q.removeFromRight (42.0f);
    const auto cx = q.getCentreX();
    int left = 0, right = 0;
    for (int y = (int) q.getY(); y < (int) q.getBottom(); ++y)
        for (int x = (int) q.getX(); x < (int) q.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            if (c.getGreen() > 90 && c.getBlue() > 110 && c.getRed() < 80)
                (x < (int) cx ? left : right) += 1;
        }
    EXPECT_GT (right, 20);
    EXPECT_GT (right, 5 * left);
}
