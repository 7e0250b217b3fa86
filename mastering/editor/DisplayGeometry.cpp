#include "ModuleDisplay.h"

#include "CorvaneParameters.h"

#include <algorithm>
#include <cmath>

namespace params = corvane::params;

using namespace corvane::display;

// Mappings between display positions and parameter values, and the parts into
// which the saturation, imaging and limiter pages divide the display. Painter
// and pointer use the same ones, so what is drawn is what is hit.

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
