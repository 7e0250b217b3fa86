#pragma once

#include "SorrelParameters.h"

#include <juce_data_structures/juce_data_structures.h>

// SORREL's factory presets and the files of its user presets.
namespace sorrel
{
// The columns of the factory table (output in dB, delayTime and delayMode as
// choice indices, band edges in Hz), in the order a preset writes them.
inline constexpr std::tuple presetColumns { &param::polish, &param::air, &param::sat, &param::width, &param::output, &param::delay, &param::delayTime, &param::delayMode, &param::feedback, &param::reverb, &param::reverbSize, &param::bandEnabled, &param::bandLow, &param::bandHigh };

// What choosing a factory preset writes, in order: bypass off first, then the row.
inline constexpr auto presetWrites = std::tuple_cat (std::tuple { &param::bypass }, presetColumns);

// One row of the factory table. Bypass stays at its default, off.
struct FactoryPreset
{
    juce::String name;
    param::Values values;
};

void addFactoryPreset (juce::Array<FactoryPreset>& presets, const juce::String& name, const veldra::param::Row<presetColumns>& row);

// The twenty factory presets in selector order, built afresh on every call.
juce::Array<FactoryPreset> getFactoryPresets();

// <data folder>/Veldra/SORREL/Presets; not created here.
juce::File getUserPresetFolder();

// The file-name stem of a preset name. The stem never holds a path
// separator, a run of full stops, a leading full stop or a control
// character, and is short enough for any file system.
juce::String sanitisePresetName (const juce::String& name);

inline constexpr const char* presetFileExtension = ".sorrelpreset";

// Files larger than this are not read: a preset of fifteen values is a few
// hundred bytes.
inline constexpr juce::int64 maxPresetFileBytes = 256 * 1024;

// The preset file for a name, always directly inside the folder.
juce::File presetFileFor (const juce::File& folder, const juce::String& presetName);

// The state tree as preset text: the XML declaration, an empty line, the
// tree indented by two spaces, every line ended by a single LF.
juce::String presetFileText (const juce::ValueTree& state);

// Reads a preset file into a state tree of the given type. A missing,
// unreadable, huge, deeply nested (over 16 levels) or foreign file, one that
// is not valid UTF-8 or not well-formed, or one that declares a document type
// or holds a processing instruction other than the XML declaration, gives an
// invalid tree. An entry whose value is not a finite number is left out, so
// that parameter takes its default.
juce::ValueTree readPresetFile (const juce::File& file, const juce::Identifier& stateType);

// The same, from the file's bytes.
juce::ValueTree readPresetData (const void* data, size_t numBytes, const juce::Identifier& stateType);
} // namespace sorrel
