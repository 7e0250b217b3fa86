#include "InstallationRegistry.h"
#include "RegistryJson.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <thread>

using veldra::RegistryEntry;

namespace
{
RegistryEntry row (const juce::String& id, const juce::String& path = "/p")
{
    return { id, id.toUpperCase(), "1.0.0", path, {}, "2026-03-07" };
}

void writeRegistryText (const juce::String& text)
{
    const auto file = veldra::registryFile();
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text, false, false, "\n");
}

juce::String registryText()
{
    return veldra::registryFile().loadFileAsString();
}

juce::StringArray idsOf (const juce::Array<RegistryEntry>& rows)
{
    juce::StringArray ids;
    for (const auto& r : rows)
        ids.add (r.id);
    return ids;
}
}

TEST (Registry, LivesInTheSeriesFolderOfTheUserDataFolder)
{
    EXPECT_EQ (veldra::registryFile(), veldra::test::configFolder().getChildFile ("Veldra/registry.json"));
}

TEST (Registry, DocumentTextIsByteExact)
{
    EXPECT_EQ (veldra::registryDocumentText ({}), "{\"version\": 1, \"plugins\": []}");

    const RegistryEntry tamble { "tamble", "TAMBLE", "1.0.0", "/home/u/.vst3/Veldra/TAMBLE.vst3/Contents/x86_64-linux/TAMBLE.so", "", "2026-03-07" };
    const RegistryEntry hub { "zentro", "ZENTRO", "1.0.0", "/opt/Zentro", "", "2026-03-08" };
    EXPECT_EQ (veldra::registryDocumentText ({ tamble, hub }),
               "{\"version\": 1, \"plugins\": ["
               "{\"id\": \"tamble\", \"name\": \"TAMBLE\", \"installedVersion\": \"1.0.0\", "
               "\"vst3Path\": \"/home/u/.vst3/Veldra/TAMBLE.vst3/Contents/x86_64-linux/TAMBLE.so\", \"standalonePath\": \"\", \"lastSeen\": \"2026-03-07\"}, "
               "{\"id\": \"zentro\", \"name\": \"ZENTRO\", \"installedVersion\": \"1.0.0\", "
               "\"vst3Path\": \"/opt/Zentro\", \"standalonePath\": \"\", \"lastSeen\": \"2026-03-08\"}]}");
}

TEST (Registry, StringsAreEscapedAsTheWriterDoes)
{
    struct Case
    {
        juce::String in;
        const char* out;
    };
    const Case cases[] = {
        { "plain", "\"plain\"" },
        { "C:\\Program Files\\VST3", "\"C:\\\\Program Files\\\\VST3\"" },
        { "say \"hi\"", "\"say \\\"hi\\\"\"" },
        { "a/b", "\"a/b\"" },
        { "\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\"" },
        { juce::String::charToString (0x01) + juce::String::charToString (0x07) + juce::String::charToString (0x1f), "\"\\u0001\\u0007\\u001f\"" },
        { juce::String::charToString (0x7f), "\"\x7f\"" },
        { juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x8e\xb5")), "\"caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x8e\xb5\"" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (veldra::registryjson::quote (c.in), juce::String (juce::CharPointer_UTF8 (c.out))) << c.out;
}

TEST (Registry, AwkwardFieldsSurviveAWriteAndARead)
{
    const RegistryEntry awkward { "odd", "N\"A\\ME", "1", "C:\\Program Files\\Common Files\\VST3\\x.vst3", "line\nbreak $(rm -rf ~) `x`", juce::String (juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9")) };
    veldra::registryFile().getParentDirectory().createDirectory();
    veldra::saveRegistry ({ awkward });

    const auto rows = veldra::loadRegistry();
    ASSERT_EQ (rows.size(), 1);
    EXPECT_EQ (rows[0], awkward);
    EXPECT_FALSE (registryText().containsChar ('\n'));
    EXPECT_FALSE (registryText().startsWith (juce::String (juce::CharPointer_UTF8 ("\xef\xbb\xbf"))));
}

TEST (Registry, MalformedFilesReadAsNoRows)
{
    const auto nested = juce::String::repeatedString ("[", 100000);

    juce::String huge ("{\"version\": 1, \"plugins\": [{\"id\": \"tamble\", \"name\": \"");
    huge << juce::String::repeatedString ("x", 10 * 1024 * 1024) << "\"}]}";

    const juce::String cases[] = {
        "",
        "not json at all",
        "[{\"id\": \"tamble\"}]",
        "{\"version\": 1}",
        "{\"version\": 1, \"plugins\": {}}",
        "{\"version\": 1, \"plugins\": \"tamble\"}",
        "{\"version\": 1, \"plugins\": []}",
        "{\"version\": 1, \"plugins\": [{\"name\": \"TAMBLE\"}, {\"id\": \"\"}, 5, \"x\", []]}",
        "{\"version\": 1, \"plugins\": [{\"id\": \"tamble\"",
        "{\"plugins\": [{\"id\": \"a\\u0000\"}]}",
        "{\"plugins\": " + nested,
        "{\"a\": '\"', \"plugins\": " + nested, // a single-quoted string holding a double quote
        "{\"a\": \"'\", \"plugins\": " + nested,
        "{\"plugins\": [" + juce::String::repeatedString ("{\"a\": [", 70) + "]}",
        "{\"plugins\": [{\"id\": \"" + juce::String::repeatedString ("[", 2000) + "\"}]}",
        huge,
    };
    for (const auto& text : cases)
    {
        writeRegistryText (text);
        EXPECT_TRUE (veldra::loadRegistry().isEmpty()) << text.substring (0, 80);
    }
}

TEST (Registry, MissingFileOrAFolderInItsPlaceReadsAsNoRows)
{
    EXPECT_TRUE (veldra::loadRegistry().isEmpty());
    veldra::registryFile().createDirectory();
    EXPECT_TRUE (veldra::loadRegistry().isEmpty());
    veldra::upsertRegistryEntry (row ("tamble")); // cannot replace a folder: nothing happens
    EXPECT_TRUE (veldra::registryFile().isDirectory());
}

TEST (Registry, ReadingTakesTextFormsAndDropsRowsWithoutId)
{
    writeRegistryText ("{\"version\": \"1\", \"extra\": 3, \"plugins\": ["
                       "{\"id\": 42, \"name\": \"N\", \"vst3Path\": 7, \"other\": \"x\"},"
                       "{\"name\": \"no id\"}, {\"id\": \"\"},"
                       "{\"id\": \"tamble\", \"standalonePath\": \"/s\"}]}");
    const auto rows = veldra::loadRegistry();
    ASSERT_EQ (rows.size(), 2);
    EXPECT_EQ (rows[0], (RegistryEntry { "42", "N", "", "7", "", "" }));
    EXPECT_EQ (rows[1], (RegistryEntry { "tamble", "", "", "", "/s", "" }));
}

TEST (Registry, UpsertCreatesTheFolderAndTheFile)
{
    veldra::test::configFolder().getChildFile ("Veldra").deleteRecursively();
    veldra::upsertRegistryEntry (row ("tamble"));
    EXPECT_EQ (registryText(), veldra::registryDocumentText ({ row ("tamble") }));
}

TEST (Registry, UpsertRemovesEveryRowOfItsIdAndAppends)
{
    writeRegistryText ("{\"version\": 2, \"plugins\": ["
                       "{\"id\": \"tamble\", \"name\": \"old1\"}, {\"id\": \"brevant\"}, {\"id\": \"Tamble\"},"
                       "{\"id\": \"tamble\", \"name\": \"old2\"}, {\"name\": \"nameless\"}, {\"id\": \"corvane\"}]}");
    veldra::upsertRegistryEntry (row ("tamble"));

    const auto rows = veldra::loadRegistry();
    EXPECT_EQ (idsOf (rows).joinIntoString (","), "brevant,Tamble,corvane,tamble");
    EXPECT_EQ (rows.getLast(), row ("tamble"));
    EXPECT_TRUE (registryText().startsWith ("{\"version\": 1, \"plugins\": [{\"id\": \"brevant\", \"name\": \"\", \"installedVersion\": \"\""));
}

TEST (Registry, ABareArrayIsReplacedByTheDocument)
{
    writeRegistryText ("[{\"id\": \"brevant\"}]");
    veldra::upsertRegistryEntry (row ("tamble"));
    EXPECT_EQ (registryText(), veldra::registryDocumentText ({ row ("tamble") }));
}

TEST (Registry, AWriteThatFailsPartWayKeepsTheOldFile)
{
    veldra::upsertRegistryEntry (row ("tamble"));
    const auto before = registryText();

    // Cap the size of any file this process writes, so the new document's write
    // fails part-way (even for root), as a full disk would make it.
    rlimit old {};
    ::getrlimit (RLIMIT_FSIZE, &old);
    auto* previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit capped = old;
    capped.rlim_cur = (rlim_t) before.getNumBytesAsUTF8() + 10;
    ::setrlimit (RLIMIT_FSIZE, &capped);

    veldra::saveRegistry ({ row ("tamble"), row ("brevant", juce::String::repeatedString ("/long", 200)) });

    ::setrlimit (RLIMIT_FSIZE, &old);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_EQ (registryText(), before);
    const auto folder = veldra::registryFile().getParentDirectory();
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*.json*"), 1) << "no temporary file is left behind";
}

TEST (Registry, ConcurrentWritersLoseNoRow)
{
    std::vector<std::thread> writers;
    for (int t = 0; t < 8; ++t)
        writers.emplace_back ([t]
                              {
            for (int i = 0; i < 10; ++i)
                veldra::upsertRegistryEntry (row ("product" + juce::String (t))); });
    for (auto& w : writers)
        w.join();

    const auto ids = idsOf (veldra::loadRegistry());
    EXPECT_EQ (ids.size(), 8);
    for (int t = 0; t < 8; ++t)
        EXPECT_TRUE (ids.contains ("product" + juce::String (t)));
}

TEST (Registry, TodayIsTheLocalDate)
{
    const auto today = veldra::todayString();
    EXPECT_EQ (today, juce::Time::getCurrentTime().formatted ("%Y-%m-%d"));
    EXPECT_EQ (today.length(), 10);
    EXPECT_TRUE (today.matchesWildcard ("2???-??-??", false));
}
