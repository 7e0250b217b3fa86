#include "InstallationRegistry.h"

#include "AtomicWrite.h"
#include "Platform.h"
#include "RegistryJson.h"

namespace veldra
{
namespace
{
    constexpr const char* fieldNames[] = { "id", "name", "installedVersion", "vst3Path", "standalonePath", "lastSeen" };

    std::array<juce::String*, 6> fieldsOf (RegistryEntry& e)
    {
        return { &e.id, &e.name, &e.installedVersion, &e.vst3Path, &e.standalonePath, &e.lastSeen };
    }

    std::array<const juce::String*, 6> fieldsOf (const RegistryEntry& e)
    {
        return { &e.id, &e.name, &e.installedVersion, &e.vst3Path, &e.standalonePath, &e.lastSeen };
    }
}

juce::File registryFile()
{
    return platform::userDataFolder().getChildFile ("Veldra").getChildFile ("registry.json");
}

juce::String registryDocumentText (const juce::Array<RegistryEntry>& rows)
{
    juce::StringArray rowTexts;
    for (const auto& row : rows)
    {
        juce::StringArray members;
        const auto fields = fieldsOf (row);
        for (size_t i = 0; i < fields.size(); ++i)
            members.add (registryjson::quote (fieldNames[i]) + ": " + registryjson::quote (*fields[i]));
        rowTexts.add ("{" + members.joinIntoString (", ") + "}");
    }
    return "{\"version\": 1, \"plugins\": [" + rowTexts.joinIntoString (", ") + "]}";
}

juce::Array<RegistryEntry> parseRegistryDocument (const juce::String& text)
{
    juce::Array<RegistryEntry> rows;

    const auto root = registryjson::parseBounded (text);
    const auto* rootObject = root.getDynamicObject();
    if (rootObject == nullptr || root.isArray())
        return rows;

    const auto plugins = rootObject->getProperty ("plugins");
    const auto* array = plugins.getArray();
    if (array == nullptr)
        return rows;

    for (const auto& element : *array)
    {
        RegistryEntry row;
        if (const auto* object = element.getDynamicObject(); object != nullptr && ! element.isArray())
        {
            const auto fields = fieldsOf (row);
            for (size_t i = 0; i < fields.size(); ++i)
            {
                const juce::Identifier key (fieldNames[i]);
                if (object->hasProperty (key))
                    *fields[i] = object->getProperty (key).toString();
            }
        }
        if (row.id.isNotEmpty())
            rows.add (row);
    }
    return rows;
}

juce::Array<RegistryEntry> loadRegistry()
{
    const auto file = registryFile();
    if (! file.existsAsFile() || file.getSize() > (juce::int64) registryjson::maxDocumentBytes)
        return {};
    return parseRegistryDocument (file.loadFileAsString());
}

void saveRegistry (const juce::Array<RegistryEntry>& rows)
{
    writeTextAtomically (registryFile(), registryDocumentText (rows));
}

void withRegistryLock (const std::function<void()>& function)
{
    // Every writer of the series, in any process or module, takes the same file
    // lock. When it cannot be had (its file cannot be made, or a writer hangs)
    // the work still goes ahead: a lost race is better than a lost row.
    const auto folder = registryFile().getParentDirectory();
    const platform::ScopedFileLock lock (folder.getChildFile (".registry.lock"), 5000);
    function();
}

void upsertRegistryEntry (const RegistryEntry& entry)
{
    registryFile().getParentDirectory().createDirectory();

    withRegistryLock ([&entry]
                      {
        auto rows = loadRegistry();
        for (int i = rows.size(); --i >= 0;)
            if (rows.getReference (i).id == entry.id)
                rows.remove (i);
        rows.add (entry);
        saveRegistry (rows); });
}

juce::String todayString()
{
    return juce::Time::getCurrentTime().formatted ("%Y-%m-%d");
}

RegistryEntry pluginRegistryEntry (const juce::String& id, const juce::String& name, const juce::String& version)
{
    return { id, name, version, platform::runningModuleFile().getFullPathName(), {}, todayString() };
}
}
