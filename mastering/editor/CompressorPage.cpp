#include "CompressorPage.h"

#include "DisplayDrawing.h"

#include <cmath>

using namespace corvane::display;

CompressorPage::CompressorPage (PageContext context, int page)
    : ModulePage (context, page, pageStyle)
{
}

float CompressorPage::reductionShown (const ModuleDisplayState::MeterReadings& meters, bool enabled) noexcept
{
    return enabled ? juce::jlimit (0.0f, 20.0f, std::abs (meters.compGainReductionDb)) : 0.0f;
}

juce::Rectangle<float> CompressorPage::stripBounds (const PageArea& area)
{
    auto strip = area.body;
    return strip.removeFromTop (82.0f).reduced (0.0f, 6.0f);
}

// The strip moves with the reduction it shows.
void CompressorPage::advance (const PageArea& area, bool enabled, const ModuleDisplayState::MeterReadings& before, juce::RectangleList<int>& changed)
{
    if (reductionShown (state.meters, enabled) != reductionShown (before, enabled))
        changed.add (touchedPixels (stripBounds (area)));
}

void CompressorPage::paintContent (juce::Graphics& g, const PageArea& area, bool enabled)
{
    const auto strip = stripBounds (area);

    g.setColour (juce::Colour (palette::compressorStrip));
    g.fillRoundedRectangle (strip, 7.0f);
    g.setColour (colourAt (palette::outline, 0.9f));
    g.drawRoundedRectangle (strip, 7.0f, 1.0f);

    const auto left = strip.getX() + 28.0f;
    const auto right = strip.getRight() - 28.0f;
    const auto base = strip.getCentreY() + 12.0f;

    g.setColour (colourAt (palette::outline, 0.8f));
    g.drawLine (left, base, right, base, 1.25f);

    g.setFont (font (10.0f, true));
    g.setColour (colourAt (palette::dimText, 0.88f));
    for (const auto v : { 0, 4, 8, 12, 16, 20 })
    {
        const auto x = left + (right - left) * (float) v / 20.0f;
        g.drawLine (x, base - 15.0f, x, base + 10.0f, 1.25f);
        drawText (g, juce::String (v), juce::Rectangle<int> ((int) x - 14, (int) base - 36, 28, 14), juce::Justification::centred);
    }

    const auto reduction = reductionShown (state.meters, enabled);
    const auto x = left + (right - left) * reduction / 20.0f;
    if (x > left + 1.0f)
    {
        g.setColour (colourAt (palette::accent, 0.3f));
        g.fillRoundedRectangle (juce::Rectangle<float> (left, base - 3.0f, x - left, 6.0f), 3.0f);
    }

    g.setColour (juce::Colour (palette::text));
    g.drawLine (x, base - 18.0f, x, base + 18.0f, 2.4f);
    g.fillEllipse (x - 4.0f, base + 14.0f, 8.0f, 8.0f);

    g.setColour (colourAt (palette::dimText, 0.94f));
    g.setFont (font (12.0f, true));
    drawText (g, "GAIN REDUCTION - dB", strip, juce::Justification::centred);

    auto boxes = area.bounds.reduced (28.0f, 20.0f);
    boxes.removeFromTop (130.0f);
    boxes.removeFromBottom (20.0f);
    const auto w = (boxes.getWidth() - 44.0f) / 3.0f;
    const char* const captions[] = { "INPUT", "GLUE", "OUTPUT" };
    for (int i = 0; i < 3; ++i)
    {
        const juce::Rectangle<float> box (boxes.getX() + (float) i * (w + 22.0f), boxes.getY(), w, boxes.getHeight());
        g.setColour (juce::Colour (palette::laneFill).withAlpha ((juce::uint8) 0x94));
        g.fillRoundedRectangle (box, 12.0f);
        g.setColour (colourAt (palette::outline, 0.68f));
        g.drawRoundedRectangle (box, 12.0f, 0.9f);
        g.setColour (colourAt (palette::dimText, 0.86f));
        g.setFont (font (10.0f, true));
        drawText (g, captions[i], box.reduced (16.0f, 12.0f).removeFromTop (18.0f), juce::Justification::centredLeft);
    }
}
