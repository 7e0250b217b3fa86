/*
 * Reads and writes the per-user registry JSON file. Rows map to and from their fields through one
 * table of key names that pairs with pointers into an entry, so the writer and the reader use the
 * same order. Loading limits the size and depth of the text and drops rows that have no id. An
 * update takes a cross-process file lock, reads the rows, applies the change and writes the rows
 * back atomically. A file that cannot be read is copied aside before it is replaced.
 */
#include "InstallationRegistry.h"

#include "AtomicWrite.h"
#include "Platform.h"
#include "RegistryJson.h"

#include <optional>

namespace veldra
{
namespace
{
    // Index i here names the same member that both fieldsOf overloads return at index i. Adding a
    // field means changing all three together.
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

namespace
{
    // The rows of a readable document; nothing when the text is too large, too
    // deep, not JSON or not an object whose "plugins" is an array.
    std::optional<juce::Array<RegistryEntry>> readRows (const juce::String& text)
    {
        const auto root = registryjson::parseBounded (text);
        const auto* rootObject = root.getDynamicObject();
        // Only an object root is accepted. An array or scalar root counts as unreadable, and
        // updateRegistry then keeps that file aside.
        if (rootObject == nullptr || root.isArray())
            return std::nullopt;

        const auto plugins = rootObject->getProperty ("plugins");
        const auto* array = plugins.getArray();
        if (array == nullptr)
            return std::nullopt;

        juce::Array<RegistryEntry> rows;
        for (const auto& element : *array)
        {
            RegistryEntry row;
            // A non-object element leaves the row empty, and the id test then drops it. A missing
            // key leaves its field empty, and a value that is not a string is converted with
            // toString.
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
            // For example, [{"name": "x"}, 5, {"id": "a"}] yields a single row, the one with id
            // "a".
            if (row.id.isNotEmpty())
                rows.add (row);
        }
        return rows;
    }

    std::optional<juce::Array<RegistryEntry>> readRegistryFile (const juce::File& file)
    {
        // The size is checked before the file is loaded, so an oversized file is never read into
        // memory.
        if (file.getSize() > (juce::int64) registryjson::maxDocumentBytes)
            return std::nullopt;
        return readRows (file.loadFileAsString());
    }
}

juce::Array<RegistryEntry> parseRegistryDocument (const juce::String& text)
{
    // An unreadable document gives no rows, the same as an empty plugins array. Only
    // updateRegistry tells the two apart, through readRegistryFile.
    return readRows (text).value_or (juce::Array<RegistryEntry>());
}

juce::Array<RegistryEntry> loadRegistry()
{
    const auto file = registryFile();
    if (! file.existsAsFile())
        return {};
    return readRegistryFile (file).value_or (juce::Array<RegistryEntry>());
}

juce::File unreadableRegistryCopy()
{
    return registryFile().getSiblingFile ("registry.json.unreadable");
}

void saveRegistry (const juce::Array<RegistryEntry>& rows)
{
    // A document the reader would refuse is not written: the old file stays.
    const auto text = registryDocumentText (rows);
    if (text.getNumBytesAsUTF8() <= registryjson::maxDocumentBytes)
        writeTextAtomically (registryFile(), text);
}

void withRegistryLock (const std::function<void()>& function)
{
    // Every writer of the series, in any process or module, takes the same file
    // lock. When it cannot be had (its file cannot be made, or a writer hangs)
    // the work still goes ahead: a lost race is better than a lost row.
    const auto folder = registryFile().getParentDirectory();
    // The lock object lives until the function returns, so the lock covers the whole call.
    const platform::ScopedFileLock lock (folder.getChildFile (".registry.lock"), 5000);
    function();
}

void updateRegistry (const std::function<void (juce::Array<RegistryEntry>&)>& change)
{
    const auto file = registryFile();
    // The folder must exist before the lock file can be made in it, and before saveRegistry, which
    // does not create it.
    file.getParentDirectory().createDirectory();

    withRegistryLock ([&]
                      {
        juce::Array<RegistryEntry> rows;
        if (file.existsAsFile())
        {
            // readRegistryFile is used instead of loadRegistry so that an unreadable file is told
            // apart from an absent or empty one.
            if (auto read = readRegistryFile (file))
                rows = std::move (*read);
            else if (! copyFileAtomically (file, unreadableRegistryCopy()))
                return; // never replace a file that could not be kept
        }
        // The change receives an empty array when there is no file.
        change (rows);
        saveRegistry (rows); });
}

void upsertRegistryEntry (const RegistryEntry& entry)
{
    updateRegistry ([&entry] (juce::Array<RegistryEntry>& rows)
                    {
        // The loop walks backwards so that a removal does not skip the following row. Every
        // earlier row with this id is removed, and the new row is then appended at the end.
        for (int i = rows.size(); --i >= 0;)
            if (rows.getReference (i).id == entry.id)
                rows.remove (i);
        rows.add (entry); });
}

juce::String todayString()
{
    return juce::Time::getCurrentTime().formatted ("%Y-%m-%d");
}

RegistryEntry pluginRegistryEntry (const juce::String& id, const juce::String& name, const juce::String& version)
{
    // Only vst3Path is filled, with the running module's path; standalonePath stays empty.
    return { id, name, version, platform::runningModuleFile().getFullPathName(), {}, todayString() };
}
}
