#pragma once

#include "PluginEntry.h"

#include "InstallationRegistry.h"

namespace zentro
{
// The series' folder inside the VST3 folder, where the products' bundles are looked for.
juce::File vst3InstallFolder();

// The hub's own registry row for the executable that is running.
veldra::RegistryEntry hubRegistryEntry (const juce::File& executable);

// True when the text is an absolute path and a file or folder exists there.
// A path from the registry is only ever tested like this, never opened or run.
bool existsOnDisk (const juce::String& path);

// Completes a freshly built catalogue with the install state found in the
// registry rows (in file order, a later row of an id winning) and in the
// series' VST3 folder. Registry rows of unknown products become new entries.
void applyInstallState (juce::Array<PluginEntry>& catalogue,
                        const juce::Array<veldra::RegistryEntry>& rows,
                        const juce::File& seriesFolder);

// Creates the folder when nothing is there and opens it with the desktop's
// file browser. False when the path is not a folder afterwards or the opener
// cannot be started.
bool openSeriesFolder (const juce::File& folder);
}

// Writes the hub's row into the registry file: the first row with its id is
// replaced in place, or the row is appended when the file has none.
void upsertHubRegistryEntry (const veldra::RegistryEntry& row);
