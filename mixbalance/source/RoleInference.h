#pragma once

#include "InstanceRegistry.h"

#include <optional>

// Keyword tests on a row's names: the role a channel plays when it declares
// none, the kinds of material Apply Balance looks for, and the row tests and
// searches of the scan report. All of them are pure.
namespace brevant
{
// True when a non-empty keyword occurs anywhere in the text, both lower-cased.
bool containsAnyKeyword (const juce::String& text, const juce::StringArray& keywords);

// The row's name, its track name and its role text, lower-cased.
juce::String roleMatchText (const ChannelSnapshot& snapshot);

// The declared role, or for OTHER and MASTER the one the names suggest; 0..6, never MASTER.
int inferRole (const ChannelSnapshot& snapshot);

bool isBassMaterial (const ChannelSnapshot& snapshot, int roleIndex);
bool isClapSnareMaterial (const ChannelSnapshot& snapshot);
bool isHatsMaterial (const ChannelSnapshot& snapshot);

bool isKickRow (const ChannelSnapshot& snapshot);
bool isBassRow (const ChannelSnapshot& snapshot);
bool isVocalRow (const ChannelSnapshot& snapshot);
bool isMusicRow (const ChannelSnapshot& snapshot);
bool isDrumsRow (const ChannelSnapshot& snapshot);
bool isLowEndRow (const ChannelSnapshot& snapshot);
bool isMidContentRow (const ChannelSnapshot& snapshot);

// The first active row of its kind, in list order.
using RowRef = std::optional<std::reference_wrapper<const ChannelSnapshot>>;
RowRef findFirstKickRow (const std::vector<ChannelSnapshot>& rows);
RowRef findFirstBassRow (const std::vector<ChannelSnapshot>& rows);
RowRef findFirstVocalRow (const std::vector<ChannelSnapshot>& rows);
RowRef findFirstMusicRow (const std::vector<ChannelSnapshot>& rows);

// Loudest RMS first; rows of equal RMS in no particular order.
void sortByLoudness (std::vector<ChannelSnapshot>& rows);
}
