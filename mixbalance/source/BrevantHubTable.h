#pragma once

#include "InstanceRegistry.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The channel table of the hub page: one row per channel instance of the
// process, ten visible at a time. The table's components and their refresh are
// members of BrevantAudioProcessorEditor (BrevantHubTable.cpp); these are the
// pieces that need no editor.
namespace brevant::hubtable
{
inline constexpr int visibleRows = 10;
inline constexpr int longestShownName = 18;

// The right-hand panel in design units, bounds included: the wheel scrolls the table there.
inline constexpr int panelLeft = 386, panelRight = 908, panelTop = 258, panelBottom = 606;

// The rows of the table: every channel instance but the caller, by ascending id.
std::vector<ChannelSnapshot> channelRows (const BrevantAudioProcessor& hub);

// A name of more than 18 characters becomes its first 17 and "...".
juce::String shownTrackName (const juce::String& displayName);

// "12 CONNECTED  /  9 ACTIVE".
juce::String countLine (int connected, int active);

// "1-10 OF 14", or empty when there is no row.
juce::String rangeLine (int scrollOffset, int numRows);

// Position of the scroll bar's thumb along its 217-unit track from y 348.
struct ScrollThumb
{
    float top = 0.0f, length = 0.0f;

    bool operator== (const ScrollThumb&) const = default;
};
ScrollThumb scrollThumb (int scrollOffset, int numRows);

// The track of a slot's meter bar, the bar drawn from its left end (design units).
juce::Rectangle<float> meterTrack (int slot);

// The scroll bar's track, which the thumb moves along (design units).
juce::Rectangle<float> scrollTrack();
}
