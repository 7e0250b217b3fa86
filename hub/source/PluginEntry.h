#pragma once

#include <juce_graphics/juce_graphics.h>

// One row of the hub's catalogue: what the catalogue knows of a product, and
// the install state found on this computer.
struct PluginEntry
{
    juce::String id;
    juce::String name;
    juce::String tagline;
    juce::String description;
    juce::String version;
    juce::Colour accentColour;
    juce::String fileName;

    bool installed = false;
    juce::String installedVersion;
    juce::String installedPath;
};
