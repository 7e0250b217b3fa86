#include "ModuleDisplay.h"

#include "CorvaneParameters.h"

#include <algorithm>
#include <cmath>

namespace params = corvane::params;

using namespace corvane::display;

// Mappings between display positions and parameter values, and the parts into
// which the saturation, imaging and limiter pages divide the display. Painter
// and pointer use the same ones, so what is drawn is what is hit.

float ModuleDisplay::displayXToNorm (float x) const noexcept
{
    const auto b = state.displayBounds.toFloat();
    if (b.getWidth() <= 1.0f)
        return 0.0f;
    return juce::jlimit (0.0f, 1.0f, (x - b.getX()) / b.getWidth());
}

float ModuleDisplay::displayYToNorm (float y) const noexcept
{
    const auto b = state.displayBounds.toFloat();
    if (b.getHeight() <= 1.0f)
        return 0.0f;
    return juce::jlimit (0.0f, 1.0f, (y - b.getY()) / b.getHeight());
}

float ModuleDisplay::getEqDisplayRangeDb() const noexcept
{
    return (float) juce::jlimit (3, 30, state.eqDisplayRangeDb);
}

bool ModuleDisplay::hasAnyEqBandOn() const
{
    const auto& on = handles.of<params::eqBand::on>();
    return std::any_of (on.begin(), on.end(), [] (const auto& band)
                        { return band.get(); });
}

juce::Point<float> ModuleDisplay::getHandlePosition (int index) const
{
    const auto b = state.displayBounds.toFloat();
    if (b.getWidth() <= 0.0f || b.getHeight() <= 0.0f)
        return {};

    if (state.currentPage == Page::eq)
    {
        const auto band = juce::jlimit (0, params::eqBands.count - 1, index);
        const auto x = b.getX() + b.getWidth() * frequencyToNorm (processor.getEqBandFreq (band));
        const auto gain = typeHasGain (processor.getEqBandType (band)) ? processor.getEqBandGain (band) : 0.0f;
        const auto range = getEqDisplayRangeDb();
        const auto y = b.getY() + b.getHeight() * (range - juce::jlimit (-range, range, gain)) / (2.0f * range);
        return { x, y };
    }

    return {};
}

int ModuleDisplay::hitTestBand (juce::Point<float> p) const
{
    const auto b = state.displayBounds.toFloat();
    if (! b.contains (p))
        return -1;

    if (state.currentPage == Page::eq)
    {
        int best = -1;
        float bestDistance = 0.0f;
        for (int band = 0; band < params::eqBands.count; ++band)
        {
            if (! processor.isEqBandOn (band))
                continue;
            const auto distance = p.getDistanceFrom (getHandlePosition (band));
            if (best < 0 || distance < bestDistance)
            {
                best = band;
                bestDistance = distance;
            }
        }
        return (best >= 0 && bestDistance <= 48.0f) ? best : -1;
    }

    return -1;
}

juce::Rectangle<float> ModuleDisplay::satBandAreaBounds() const
{
    auto area = state.displayBounds.toFloat().reduced (16.0f, 12.0f);
    area.removeFromTop (32.0f);
    area.removeFromTop (6.0f);
    area.removeFromBottom (58.0f);
    return area;
}

namespace
{
struct ImagerRows
{
    juce::Rectangle<float> inner, strip, lower;
};

ImagerRows imagerRows (juce::Rectangle<int> displayBounds)
{
    ImagerRows rows;
    rows.inner = displayBounds.toFloat().reduced (14.0f, 12.0f);
    rows.inner.removeFromTop (2.0f);
    auto rest = rows.inner;
    const auto stripHeight = std::floor (0.42f * rest.getHeight());
    rows.strip = rest.removeFromTop (stripHeight);
    rest.removeFromTop (8.0f);
    rows.lower = rest;
    return rows;
}
}

juce::Rectangle<float> ModuleDisplay::imagerBandStripBounds() const
{
    return imagerRows (state.displayBounds).strip;
}

juce::Rectangle<float> ModuleDisplay::imagerWidthPanelBounds() const
{
    const auto rows = imagerRows (state.displayBounds);
    auto lower = rows.lower;
    return lower.removeFromLeft (std::floor ((rows.inner.getWidth() - 8.0f) * 0.52f));
}

juce::Rectangle<float> ModuleDisplay::vectorscopeBounds() const
{
    const auto rows = imagerRows (state.displayBounds);
    auto lower = rows.lower;
    lower.removeFromLeft (std::floor ((rows.inner.getWidth() - 8.0f) * 0.52f));
    lower.removeFromLeft (8.0f);
    return lower;
}
