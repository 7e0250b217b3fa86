#pragma once

#include <juce_core/juce_core.h>

// The per-user installation registry "registry.json": one row per deliverable
// that records itself, kept in the series folder of the user's data folder.
namespace veldra
{
struct RegistryEntry
{
    juce::String id;
    juce::String name;
    juce::String installedVersion;
    juce::String vst3Path;
    juce::String standalonePath;
    juce::String lastSeen;

    bool operator== (const RegistryEntry&) const = default;
};

// <user data folder>/Veldra/registry.json
juce::File registryFile();

// The rows in file order; rows with an empty id are dropped. A missing,
// unreadable, malformed, huge (over 1 MiB) or deeply nested (over 64 levels)
// file reads as no rows.
juce::Array<RegistryEntry> loadRegistry();

// Replaces the file with the rows, as one line of JSON. The folder is not
// created; failures are not reported and leave the old file in place, and so
// does a document too large for the reader.
void saveRegistry (const juce::Array<RegistryEntry>& rows);

// registry.json.unreadable beside the registry: where an update keeps a
// registry file that it could not read before replacing it.
juce::File unreadableRegistryCopy();

// Reads the rows, lets the function change them and writes them back, all
// under the lock shared by every process of the series. The folder is
// created first. An existing file that cannot be read is first copied to
// unreadableRegistryCopy (replacing an older copy); when that copy cannot
// be made, the file is left as it is and nothing is written.
void updateRegistry (const std::function<void (juce::Array<RegistryEntry>&)>& change);

// Makes this row the file's only row with its id, at the end, through
// updateRegistry.
void upsertRegistryEntry (const RegistryEntry& entry);

// The current local date, "%Y-%m-%d".
juce::String todayString();

// The document text exactly as it is written to the file.
juce::String registryDocumentText (const juce::Array<RegistryEntry>& rows);

// Reads rows from document text, as loadRegistry does from the file.
juce::Array<RegistryEntry> parseRegistryDocument (const juce::String& text);

// Runs the function while holding the lock that serialises every registry
// read-modify-write of the series across processes.
void withRegistryLock (const std::function<void()>& function);

// The row a plug-in writes for itself from its processor's constructor.
RegistryEntry pluginRegistryEntry (const juce::String& id, const juce::String& name, const juce::String& version);
}
