#pragma once

#include <juce_graphics/juce_graphics.h>

// The mastering editor's eight named colours, as ARGB values: the one place
// they are written, for the look and feel and the module display alike.
namespace corvane::paletteArgb
{
constexpr juce::uint32 accent = 0xffc4d3dc; // active outlines, value arcs, ticks
constexpr juce::uint32 text = 0xffeef1f3; // button and label text, pointers
constexpr juce::uint32 frame = 0xff525a60; // idle outlines
constexpr juce::uint32 outline = 0xff363c40; // thin outlines and separators
constexpr juce::uint32 panel = 0xff222527; // panel fill
constexpr juce::uint32 white = 0xffffffff;
constexpr juce::uint32 dimText = 0xff9ca2a8; // muted text, disabled menu items
constexpr juce::uint32 background = 0xff111314; // darkest fill
}
