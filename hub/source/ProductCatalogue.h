#pragma once

#include "PluginEntry.h"

// The series' products as the hub knows them, built into the program.
namespace zentro
{
// The eight built-in rows in display order, with empty install state.
juce::Array<PluginEntry> builtInCatalogue();
}

// The two letters drawn on a product's badge.
juce::String productMonogram (const PluginEntry& entry);

// A rounded tile in the entry's accent colour with its monogram in the middle.
void drawProductBadge (juce::Graphics& g, juce::Rectangle<int> bounds, const PluginEntry& entry, float cornerSize);
