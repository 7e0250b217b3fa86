#include "InstallState.h"

#include "Platform.h"
#include "PluginFrame.h"

namespace zentro
{
namespace
{
    constexpr juce::uint32 registeredOnlyAccent = 0xff7f77dd;

    PluginEntry entryFromRegistryOnly (const veldra::RegistryEntry& row)
    {
        PluginEntry entry;
        entry.id = row.id;
        entry.name = row.name.isNotEmpty() ? row.name : row.id.toUpperCase();
        entry.tagline = "Installed Veldra plugin";
        entry.description = "This plugin is registered locally but is not yet in the built-in catalogue.";
        entry.version = row.installedVersion;
        entry.accentColour = juce::Colour (registeredOnlyAccent);
        return entry;
    }

    int indexOfId (const juce::Array<PluginEntry>& catalogue, const juce::String& id)
    {
        for (int i = 0; i < catalogue.size(); ++i)
            if (catalogue.getReference (i).id == id)
                return i;
        return -1;
    }
}

juce::File vst3InstallFolder()
{
    return veldra::platform::seriesVst3Folder();
}

veldra::RegistryEntry hubRegistryEntry (const juce::File& executable)
{
    const auto& hub = veldra::thisProduct;
    return { hub.registryId, hub.name, hub.version, executable.getFullPathName(), {}, veldra::todayString() };
}

bool existsOnDisk (const juce::String& path)
{
    // A relative or "~" path would be resolved against whatever folder the hub
    // happens to run in; it names no place the registry's writers recorded.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || path.startsWithChar ('~'))
        return false;
    return juce::File (path).exists();
}

void applyInstallState (juce::Array<PluginEntry>& catalogue,
                        const juce::Array<veldra::RegistryEntry>& rows,
                        const juce::File& seriesFolder)
{
    for (const auto& row : rows)
    {
        const auto index = indexOfId (catalogue, row.id);
        auto entry = index >= 0 ? catalogue[index] : entryFromRegistryOnly (row);

        entry.installed = existsOnDisk (row.vst3Path);
        entry.installedVersion = row.installedVersion.isNotEmpty() ? row.installedVersion : entry.version;
        entry.installedPath = row.vst3Path;

        if (index >= 0)
            catalogue.set (index, entry);
        else
            catalogue.add (entry);
    }

    // The hub is installed exactly when its own row points at something that
    // exists; the plug-ins are also found by their bundles in the series' folder.
    for (auto& entry : catalogue)
    {
        if (entry.id == "zentro" || entry.fileName.isEmpty())
            continue;

        const auto bundle = seriesFolder.getChildFile (entry.fileName);
        if (bundle.getFullPathName().isNotEmpty() && bundle.exists())
        {
            entry.installed = true;
            entry.installedPath = bundle.getFullPathName();
            entry.installedVersion = entry.version;
        }
    }
}

bool openSeriesFolder (const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty())
        return false;

    if (! folder.exists())
        folder.createDirectory();

    // Only a folder is handed to the opener: a file standing in its place is
    // never opened, since opening a file can run it.
    if (! folder.isDirectory())
        return false;

    return veldra::platform::openWithDesktop (folder.getFullPathName());
}
}

void upsertHubRegistryEntry (const veldra::RegistryEntry& row)
{
    veldra::updateRegistry ([&row] (juce::Array<veldra::RegistryEntry>& rows)
                            {
        for (auto& existing : rows)
        {
            if (existing.id == row.id)
            {
                existing = row;
                return;
            }
        }
        rows.add (row); });
}
