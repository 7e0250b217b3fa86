/*
 * Tests how the built-in catalogue is merged with registry rows and with bundles in the series
 * folder, and how the hub writes its own registry row. Helpers create or name module files in a
 * sandbox, build rows, merge them into a fresh catalogue through applyInstallState, and write or
 * read the registry file. Case tables cover precedence between row and bundle, paths that are gone
 * or not absolute, unknown ids, malformed registry text and unreadable folders. The last tests
 * check that the hub's row is replaced in place and rewritten at each processor start.
 */
#include "HubTestSupport.h"
#include "InstallState.h"
#include "Platform.h"
#include "ProductCatalogue.h"
#include "RunningExecutable.h"
#include "ZentroProcessor.h"

#include <unistd.h>

using veldra::RegistryEntry;

namespace
{
juce::File sandbox()
{
    return veldra::test::sandboxFolder();
}

// A module file that exists, as a plug-in's row would record it.
juce::String existingModule (const juce::String& name)
{
    // Files that exist are kept under modules; missingModule names paths under gone, which nothing
    // creates.
    auto file = sandbox().getChildFile ("modules").getChildFile (name);
    file.create();
    return file.getFullPathName();
}

juce::String missingModule (const juce::String& name)
{
    return sandbox().getChildFile ("gone").getChildFile (name).getFullPathName();
}

RegistryEntry row (const juce::String& id, const juce::String& name, const juce::String& version, const juce::String& path)
{
    // The standalone path is left empty, and lastSeen is a fixed value.
    return { id, name, version, path, {}, "2026-03-07" };
}

// Merges into a fresh copy of the built-in catalogue on each call, so earlier merges never carry
// into later checks.
juce::Array<PluginEntry> merged (const juce::Array<RegistryEntry>& rows, const juce::File& folder = zentro::vst3InstallFolder())
{
    auto catalogue = zentro::builtInCatalogue();
    zentro::applyInstallState (catalogue, rows, folder);
    return catalogue;
}

// Returns a pointer into the given array, valid only while that array lives. Ids are compared
// case-sensitively, and the result is null when no entry matches.
const PluginEntry* find (const juce::Array<PluginEntry>& catalogue, const juce::String& id)
{
    for (const auto& e : catalogue)
        if (e.id == id)
            return &e;
    return nullptr;
}

void writeRegistryText (const juce::String& text)
{
    const auto file = veldra::registryFile();
    file.getParentDirectory().createDirectory();
    // Writes raw text rather than going through saveRegistry, so malformed documents can be put on
    // disk.
    file.replaceWithText (text, false, false, "\n");
}

// Returns the ids in file order with duplicates kept, as loadRegistry returns them.
juce::StringArray registryIds()
{
    juce::StringArray ids;
    for (const auto& r : veldra::loadRegistry())
        ids.add (r.id);
    return ids;
}
}

TEST (InstallState, SeriesFolderIsTheUsersVst3Folder)
{
    EXPECT_EQ (zentro::vst3InstallFolder(), veldra::test::homeFolder().getChildFile (".vst3/Veldra"));
}

TEST (InstallState, MergesRegistryRowsAndBundles)
{
    const auto folder = zentro::vst3InstallFolder();
    const auto bundle = [&folder] (const char* name)
    { return folder.getChildFile (name).getFullPathName(); };
    const auto corvaneModule = existingModule ("CORVANE.so");
    // The hub's executable is modelled by an existing file in the modules folder.
    const auto hubExecutable = existingModule ("Zentro");

    struct Case
    {
        const char* what;
        juce::Array<RegistryEntry> rows;
        juce::StringArray bundles;
        const char* id;
        bool installed;
        juce::String installedVersion, path;
        int catalogueSize;
    };
    // With a row and a bundle for the same id, the bundle's path and the catalogue's 1.0.0 replace
    // the row's 0.9.2. With two rows for one id, the second wins even though its path is gone.
    // Only the case-differing id grows the catalogue to 9.
    const Case cases[] = {
        { "registry row alone", { row ("corvane", "CORVANE", "0.9.2", corvaneModule) }, {}, "corvane", true, "0.9.2", corvaneModule, 8 },
        { "bundle alone", {}, { "TAMBLE.vst3" }, "tamble", true, "1.0.0", bundle ("TAMBLE.vst3"), 8 },
        { "both: the bundle and the catalogue version win", { row ("corvane", "CORVANE", "0.9.2", corvaneModule) }, { "CORVANE.vst3" }, "corvane", true, "1.0.0", bundle ("CORVANE.vst3"), 8 },
        { "a later row of an id wins", { row ("brevant", "BREVANT", "1.0.0", existingModule ("BREVANT.so")), row ("brevant", "BREVANT", "0.5.0", missingModule ("BREVANT.so")) }, {}, "brevant", false, "0.5.0", missingModule ("BREVANT.so"), 8 },
        { "a recorded path that is gone is kept but not installed", { row ("tamble", "TAMBLE", "1.0.0", missingModule ("TAMBLE.so")) }, {}, "tamble", false, "1.0.0", missingModule ("TAMBLE.so"), 8 },
        { "an empty installed version falls back to the catalogue's", { row ("tamble", "TAMBLE", "", corvaneModule) }, {}, "tamble", true, "1.0.0", corvaneModule, 8 },
        { "an id differing only in case is another product", { row ("Corvane", "Corvane", "0.9.2", corvaneModule) }, {}, "Corvane", true, "0.9.2", corvaneModule, 9 },
        { "the hub is installed by its row", { row ("zentro", "Zentro", "1.0.0", hubExecutable) }, {}, "zentro", true, "1.0.0", hubExecutable, 8 },
        { "the hub is never looked up in the VST3 folder", {}, { "Zentro" }, "zentro", false, "", "", 8 },
        { "a home-relative path is not resolved", { row ("sorrel", "SORREL", "1.0.0", "~/SORREL.so") }, {}, "sorrel", false, "1.0.0", "~/SORREL.so", 8 },
        { "a relative path is not resolved", { row ("sorrel", "SORREL", "1.0.0", "modules/CORVANE.so") }, {}, "sorrel", false, "1.0.0", "modules/CORVANE.so", 8 },
    };

    // A real file exists at the home-relative path, so the tilde case fails only because the tilde
    // is not expanded.
    veldra::test::homeFolder().getChildFile ("SORREL.so").create();
    const auto previousFolder = juce::File::getCurrentWorkingDirectory();
    // Making the sandbox the working directory means the relative path would reach an existing
    // module if relative paths were followed.
    sandbox().setAsCurrentWorkingDirectory();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts with an empty series folder that holds only its own bundles.
        folder.deleteRecursively();
        folder.createDirectory();
        for (const auto& name : c.bundles)
            folder.getChildFile (name).createDirectory();

        const auto catalogue = merged (c.rows, folder);
        EXPECT_EQ (catalogue.size(), c.catalogueSize);
        const auto* e = find (catalogue, c.id);
        ASSERT_NE (e, nullptr);
        EXPECT_EQ (e->installed, c.installed);
        EXPECT_EQ (e->installedVersion, c.installedVersion);
        EXPECT_EQ (e->installedPath, c.path);
    }
    previousFolder.setAsCurrentWorkingDirectory();
}

TEST (InstallState, UnknownRegistryRowsBecomeCardsAtTheEnd)
{
    const auto catalogue = merged ({ row ("newthing", "", "2.1.0", missingModule ("x.so")),
                                     row ("other", "Other Name", "0.1.0", existingModule ("o.so")) });
    // The eight built-in entries are followed by the two unknown ids, appended in registry order
    // at indexes 8 and 9.
    ASSERT_EQ (catalogue.size(), 10);

    const auto& unnamed = catalogue.getReference (8);
    EXPECT_EQ (unnamed.id, "newthing");
    // With an empty name, the card shows the id uppercased. Both version fields come from the row,
    // and the missing path leaves the entry not installed.
    EXPECT_EQ (unnamed.name, "NEWTHING");
    EXPECT_EQ (unnamed.tagline, "Installed Veldra plugin");
    EXPECT_EQ (unnamed.description, "This plugin is registered locally but is not yet in the built-in catalogue.");
    EXPECT_EQ (unnamed.accentColour.getARGB(), 0xff7f77dd);
    EXPECT_EQ (unnamed.version, "2.1.0");
    EXPECT_EQ (unnamed.installedVersion, "2.1.0");
    EXPECT_TRUE (unnamed.fileName.isEmpty());
    EXPECT_FALSE (unnamed.installed);

    EXPECT_EQ (catalogue[9].name, "Other Name");
    // The second unknown row's path exists, so that entry is installed and keeps the name it was
    // given.
    EXPECT_TRUE (catalogue[9].installed);
}

TEST (InstallState, PathsFromTheRegistryAreOnlyTestedNeverRun)
{
    const auto marker = sandbox().getChildFile ("ran");
    const auto m = marker.getFullPathName();
    // Each path embeds shell syntax that would create the marker file if the path were ever handed
    // to a shell.
    const juce::String hostile[] = {
        "$(touch " + m + ")",
        "/tmp/x\"; touch " + m + "; \"",
        "`touch " + m + "`",
        "/tmp/a\ntouch " + m,
        "; touch " + m,
        "'" + m + "'",
    };

    juce::Array<RegistryEntry> rows;
    for (const auto& path : hostile)
        rows.add (row ("tamble", "TAMBLE", "1.0.0", path));
    // The rows are written through registryDocumentText and read back with loadRegistry, so each
    // string, the newline included, goes through the file format first.
    writeRegistryText (veldra::registryDocumentText (rows));

    int tested = 0;
    for (const auto& r : veldra::loadRegistry())
    {
        const auto catalogue = merged ({ r });
        // None of these paths exists as a file, so each row leaves the entry not installed, with
        // its path recorded exactly as given.
        EXPECT_FALSE (find (catalogue, "tamble")->installed) << r.vst3Path;
        EXPECT_EQ (find (catalogue, "tamble")->installedPath, r.vst3Path);
        ++tested;
    }
    EXPECT_EQ (tested, (int) std::size (hostile));
    EXPECT_FALSE (marker.exists());
}

TEST (InstallState, MalformedRegistryShowsTheBuiltInRowsAndTheHubRowIsStillWritten)
{
    const auto tamble = existingModule ("TAMBLE.so");
    // A single row whose name is 10 MiB of x; the table expects the whole document to be rejected.
    juce::String huge = "{\"version\": 1, \"plugins\": [{\"id\": \"tamble\", \"vst3Path\": \"" + tamble + "\", \"name\": \"";
    huge += juce::String::repeatedString ("x", 10 * 1024 * 1024) + "\"}]}";

    struct Case
    {
        const char* what;
        bool writeFile;
        juce::String text;
        bool tambleInstalled;
        juce::StringArray idsAfterUpsert;
    };
    // Every malformed case leaves only the built-in state, and the later upsert leaves the hub as
    // the only row. The last document is readable: the rows with an empty or absent id are
    // dropped, the later duplicate makes the entry installed, and the hub is appended after both
    // duplicates.
    const Case cases[] = {
        { "missing", false, {}, false, { "zentro" } },
        { "empty", true, "", false, { "zentro" } },
        { "garbage", true, "\x01\x02 not json {[", false, { "zentro" } },
        { "a bare array of rows", true, "[{\"id\": \"tamble\", \"vst3Path\": \"" + tamble + "\"}]", false, { "zentro" } },
        { "10 MB", true, huge, false, { "zentro" } },
        { "deeply nested", true, "{\"plugins\": " + juce::String::repeatedString ("[", 200000) + juce::String::repeatedString ("]", 200000) + "}", false, { "zentro" } },
        { "empty and duplicate ids", true, "{\"version\": 1, \"plugins\": [{\"id\": \"\", \"vst3Path\": \"" + tamble + "\"}, {\"name\": \"no id\"}, "
                                                                                                                       "{\"id\": \"tamble\", \"vst3Path\": \"/nowhere\"}, {\"id\": \"tamble\", \"vst3Path\": \""
                                               + tamble + "\"}]}",
          true,
          { "tamble", "tamble", "zentro" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Removing the registry's whole folder resets to no file; writeRegistryText recreates the
        // folder when a case needs one.
        veldra::registryFile().getParentDirectory().deleteRecursively();
        if (c.writeFile)
            writeRegistryText (c.text);

        const auto catalogue = merged (veldra::loadRegistry());
        EXPECT_EQ (catalogue.size(), 8);
        EXPECT_EQ (find (catalogue, "tamble")->installed, c.tambleInstalled);

        // The hub row is upserted onto whatever loadRegistry accepted from the case's file.
        upsertHubRegistryEntry (zentro::hubRegistryEntry (juce::File ("/opt/Zentro")));
        EXPECT_EQ (registryIds(), c.idsAfterUpsert);
    }
}

TEST (InstallState, BadSeriesFolderFindsNoBundles)
{
    const auto folder = zentro::vst3InstallFolder();
    folder.getParentDirectory().createDirectory();

    // Missing.
    folder.deleteRecursively();
    EXPECT_FALSE (find (merged ({}), "tamble")->installed);

    // A file where the folder should be.
    folder.create();
    ASSERT_TRUE (folder.existsAsFile());
    for (const auto& e : merged ({}))
        EXPECT_FALSE (e.installed) << e.id;
    folder.deleteFile();

    // A folder that cannot be searched: its bundles are invisible, except to root.
    folder.getChildFile ("TAMBLE.vst3").createDirectory();
    ::chmod (folder.getFullPathName().toRawUTF8(), 0);
    // A folder with mode 0 hides its children from everyone except root, so the expectation
    // follows what the file system actually reports.
    const bool visible = folder.getChildFile ("TAMBLE.vst3").exists();
    EXPECT_EQ (find (merged ({}), "tamble")->installed, visible);
    EXPECT_EQ (visible, ::geteuid() == 0);
    ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
}

TEST (HubRegistryRow, IsReplacedInPlace)
{
    const RegistryEntry corvane = row ("corvane", "CORVANE", "0.9.2", "/c");
    const RegistryEntry brevant = row ("brevant", "BREVANT", "1.0.0", "/b");
    const RegistryEntry laterHub = row ("zentro", "Zentro", "0.1.0", "/stale");

    veldra::registryFile().getParentDirectory().createDirectory();
    // The hub's id appears twice, at index 1 and at index 3, between two other products' rows.
    veldra::saveRegistry ({ corvane, row ("zentro", "Zentro", "0.9.0", "/old"), brevant, laterHub });

    const auto hub = zentro::hubRegistryEntry (juce::File ("/opt/new/Zentro"));
    upsertHubRegistryEntry (hub);

    const auto rows = veldra::loadRegistry();
    ASSERT_EQ (rows.size(), 4);
    EXPECT_EQ (rows[0], corvane);
    EXPECT_EQ (rows[1], hub);
    EXPECT_EQ (rows[2], brevant);
    EXPECT_EQ (rows[3], laterHub); // only the first row of the id is the hub's own

    EXPECT_EQ (hub.name, "Zentro");
    // The new row's version is 1.0.0 whatever the replaced row said; its path is the given file
    // and lastSeen is today's string.
    EXPECT_EQ (hub.installedVersion, "1.0.0");
    EXPECT_EQ (hub.vst3Path, "/opt/new/Zentro");
    EXPECT_TRUE (hub.standalonePath.isEmpty());
    EXPECT_EQ (hub.lastSeen, veldra::todayString());
}

TEST (HubRegistryRow, IsWrittenByEveryStartAndFollowsAMovedExecutable)
{
    // No folder yet: the first start creates it.
    veldra::registryFile().getParentDirectory().deleteRecursively();
    {
        // Constructing the processor alone writes the hub row; the braces destroy it at once.
        ZentroAudioProcessor first;
    }
    ASSERT_EQ (registryIds(), juce::StringArray ({ "zentro" }));

    const auto running = veldra::platform::runningExecutableFile().getFullPathName();
    veldra::saveRegistry ({ row ("corvane", "CORVANE", "0.9.2", "/c"),
                            row ("zentro", "Zentro", "1.0.0", "/where/it/was/Zentro"),
                            row ("brevant", "BREVANT", "1.0.0", "/b") });
    {
        // Both starts happen after a row with a stale path. The row keeps its place between the
        // other two and now points at the running test executable, and the second start adds no
        // duplicate.
        ZentroAudioProcessor moved;
    }
    {
        ZentroAudioProcessor again;
    }

    const auto rows = veldra::loadRegistry();
    ASSERT_EQ (registryIds(), juce::StringArray ({ "corvane", "zentro", "brevant" }));
    EXPECT_EQ (rows[1].vst3Path, running);
    EXPECT_TRUE (juce::File (running).existsAsFile());
    EXPECT_EQ (rows[1].lastSeen, veldra::todayString());
}
