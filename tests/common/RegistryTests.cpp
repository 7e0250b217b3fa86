/*
 * Tests the installation registry, a JSON file in the user data folder that holds one row per
 * installed plugin. The checks cover the writer's exact bytes and string escaping, and reading on
 * a 64 KiB stack that gives no rows for malformed, deep or oversized input. They also cover
 * upserts that drop every row with the id and append the new one, the copy kept of an unreadable
 * file before it is replaced, a failed write that leaves the old file and no temporary file, and
 * concurrent writers. The Registry fixture deletes the registry folder before each test. The
 * helpers write raw text straight into the file so the reader sees input the writer never
 * produces.
 */
#include "InstallationRegistry.h"
#include "RegistryJson.h"
#include "SmallStack.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <thread>

using veldra::RegistryEntry;

namespace
{
RegistryEntry row (const juce::String& id, const juce::String& path = "/p")
{
    // The fields go in the order id, name (the id in upper case), installedVersion, vst3Path,
    // standalonePath (empty) and lastSeen, matching the key order of the written JSON.
    return { id, id.toUpperCase(), "1.0.0", path, {}, "2026-03-07" };
}

void writeRegistryText (const juce::String& text)
{
    const auto file = veldra::registryFile();
    file.getParentDirectory().createDirectory();
    // The old file is deleted first, so an empty text leaves a zero-byte file rather than no file
    // or old contents.
    file.deleteFile();
    if (text.isEmpty())
        file.create();
    else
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

// Every test starts without a series folder, so none sees what another wrote
// when the whole program runs in one process.
struct Registry : testing::Test
{
    void SetUp() override
    {
        veldra::registryFile().getParentDirectory().deleteRecursively();
    }
};

// Parsing runs on the same 64 KiB stack as the hostile cases, so a well-formed but deep document
// must also fit within it.
juce::Array<RegistryEntry> parsedOnSmallStack (const juce::String& text)
{
    juce::Array<RegistryEntry> rows;
    veldra::test::runOnSmallStack ([&]
                                   { rows = veldra::parseRegistryDocument (text); });
    return rows;
}

juce::String rowText (const juce::String& id, const juce::String& path = "/p")
{
    // This cuts the writer's one-row document down to the text between the first "[" and the last
    // "]", which is the row's object alone, ready to splice into hand-built documents.
    return veldra::registryDocumentText ({ row (id, path) }).fromFirstOccurrenceOf ("[", false, false).upToLastOccurrenceOf ("]", false, false);
}
}

TEST_F (Registry, LivesInTheSeriesFolderOfTheUserDataFolder)
{
    EXPECT_EQ (veldra::registryFile(), veldra::test::configFolder().getChildFile ("Veldra/registry.json"));
}

TEST_F (Registry, DocumentTextIsByteExact)
{
    // The expected text has exact bytes: ": " and ", " separators, version 1, no trailing newline,
    // and empty fields written as "".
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

TEST_F (Registry, StringsAreEscapedAsTheWriterDoes)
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

TEST_F (Registry, AwkwardFieldsSurviveAWriteAndARead)
{
    const RegistryEntry awkward { "odd", "N\"A\\ME", "1", "C:\\Program Files\\Common Files\\VST3\\x.vst3", "line\nbreak $(rm -rf ~) `x`", juce::String (juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9")) };
    veldra::registryFile().getParentDirectory().createDirectory();
    veldra::saveRegistry ({ awkward });

    const auto rows = veldra::loadRegistry();
    ASSERT_EQ (rows.size(), 1);
    EXPECT_EQ (rows[0], awkward);
    // The newline in standalonePath must be written escaped, so the whole document stays on one
    // line.
    EXPECT_FALSE (registryText().containsChar ('\n'));
    EXPECT_FALSE (registryText().startsWith (juce::String (juce::CharPointer_UTF8 ("\xef\xbb\xbf"))));
}

TEST_F (Registry, MalformedFilesReadAsNoRows)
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
        huge,
    };
    for (const auto& text : cases)
    {
        writeRegistryText (text);
        // Only the first 80 characters go into the message, so the 10 MiB and 100000-bracket cases
        // do not flood the output.
        EXPECT_TRUE (veldra::loadRegistry().isEmpty()) << text.substring (0, 80);
    }
}

// Each case is a document that must read with its exact row count and last id. They include 1100
// rows, brackets and braces inside strings that must not count as nesting, escaped braces, mixed
// quote styles, 61 real nested brackets and long numbers.
TEST_F (Registry, WellFormedDocumentsReadWhole)
{
    juce::StringArray manyRows;
    for (int i = 0; i < 1100; ++i)
        manyRows.add (rowText ("product" + juce::String (i)));
    const auto brackets = juce::String::repeatedString ("[", 1100);
    const auto braces = juce::String::repeatedString ("{", 1030);

    struct Case
    {
        juce::String text;
        int rows;
        const char* lastId;
    };
    const Case cases[] = {
        { "{\"version\": 1, \"plugins\": [" + manyRows.joinIntoString (", ") + "]}", 1100, "product1099" },
        { "{\"version\": 1, \"plugins\": [" + rowText ("a", "/x/" + brackets) + ", " + rowText ("b") + "]}", 2, "b" },
        { "{\"plugins\": [{\"id\": \"a\", \"name\": \"" + juce::String::repeatedString ("\\u007b", 1030) + "\"}]}", 1, "a" },
        { "{\"plugins\": [{\"id\": \"a\", \"name\": \"" + braces + "\"}]}", 1, "a" },
        // Both quote styles, and quotes and escapes inside strings that would
        // end a string early or open one if misread.
        { "{\"plugins\": [{\"id\": 'x\\'[[[\"', \"name\": \"'{{{\\\"\\\\\"}, {\"name\": 'n'}, {\"id\": 'y'}]}", 2, "y" },
        { "{\"plugins\": [{\"id\": \"a\", \"x\": " + juce::String::repeatedString ("[", 61) + juce::String::repeatedString ("]", 61) + "}]}", 1, "a" },
        // Numbers the parser reads without overflow, in their text form.
        { "{\"plugins\": [{\"id\": 123456789012345678}, {\"id\": -0.000000000000000000000000000000000000001e-0000000000000000000001}, {\"id\": \"z\"}]}", 3, "z" },
    };
    for (const auto& c : cases)
    {
        const auto rows = parsedOnSmallStack (c.text);
        ASSERT_EQ (rows.size(), c.rows) << c.text.substring (0, 100);
        EXPECT_EQ (rows.getLast().id, c.lastId) << c.text.substring (0, 100);
    }

    // A numeric id comes back as its own digits, so numbers are kept as text and never converted.
    EXPECT_EQ (parsedOnSmallStack (cases[6].text)[0].id, "123456789012345678");
    EXPECT_EQ (parsedOnSmallStack (cases[2].text)[0].name, braces);
    EXPECT_EQ (parsedOnSmallStack (cases[4].text)[0].id, "x'[[[\"");
    // This checks the single-quoted id's escaped quote and the double-quoted name's escaped quote
    // and backslash.
    EXPECT_EQ (parsedOnSmallStack (cases[4].text)[0].name, "'{{{\"\\");
}

TEST_F (Registry, HostileDocumentsAreRefusedOnASmallStack)
{
    // Each is read on a 64 KiB stack and must read as no rows.
    std::vector<juce::String> cases;
    // For each depth, the cases are unclosed brackets, closed object and array pairs, and brackets
    // that each hide a string which could end early or start one if misread.
    for (int levels : { 63, 1000, 100000 })
    {
        cases.push_back ("{\"plugins\": [" + juce::String::repeatedString ("[", levels));
        cases.push_back ("{\"plugins\": [" + juce::String::repeatedString ("{\"a\": [", levels) + juce::String::repeatedString ("]}", levels) + "]}");
        for (const char* hidden : { "\"\\\"\"", "'\"'", "\"'\"", "'\\''", "\"]]}}\"" })
            cases.push_back ("{\"plugins\": [" + juce::String::repeatedString (juce::String ("[") + hidden + ", ", levels));
    }
    // Numbers JUCE's parser would overflow a signed integer on.
    for (const char* number : { "12345678901234567890", "-99999999999999999999", "1e9999999999", "1.5E+99999999999", "0.5e-00000000099999999999", "1234567890123456789.5", "- x1234567890123456", "-\"a\"" })
        cases.push_back (juce::String ("{\"plugins\": [{\"id\": \"a\", \"n\": ") + number + "}]}");
    // The row is valid, but the padding of maxDocumentBytes characters alone puts the document
    // over the size limit.
    cases.push_back ("{\"plugins\": [" + rowText ("a") + "], \"pad\": \"" + juce::String::repeatedString ("x", (int) veldra::registryjson::maxDocumentBytes) + "\"}");
    // Bytes taken as UTF-8 without a check: a lead byte at the end promises
    // continuation bytes that are not there, after a backslash in a string,
    // after a minus sign (where it reads as a tab) and after an opening brace,
    // where JUCE's parser takes it for white space and steps over the end.
    for (const char* bytes : { "\"\\\xf4", "'\\\xe2", "{\"plugins\": [-\xe9", "{\xe9" })
        cases.push_back (juce::String (juce::CharPointer_UTF8 (bytes)));
    // A stray continuation byte reads as an ASCII character there: 0xb6 as
    // the digit 6, 0xa2 as a double quote that ends the string it stands in.
    for (const auto& inner : { std::string (40, '\xb6'), "\"\xa2, " + std::string (100000, '[') })
        cases.push_back (juce::String (juce::CharPointer_UTF8 (("{\"plugins\": [" + inner + "]}").c_str())));

    for (const auto& text : cases)
        EXPECT_TRUE (parsedOnSmallStack (text).isEmpty()) << text.substring (0, 100);
}

TEST_F (Registry, WhatTheWriterWritesReadsBackAsTheSameRows)
{
    juce::Array<RegistryEntry> rows;
    // Rows full of brackets, braces, quotes, controls, number-like text and 5000 backslashes must
    // survive the writer and reader unchanged.
    rows.add ({ "a", juce::String::repeatedString ("{", 1030), "1", "/x/" + juce::String::repeatedString ("[", 1100), "'\"\\'", "]}]}" });
    rows.add ({ "b", "\x01\x1f\b\t\n\f\r", juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9 \xf0\x9f\x8e\xb5")), "-12345678901234567890", "1e9999999999", "" });
    rows.add ({ "c", juce::String::repeatedString ("\\", 5000), juce::String::repeatedString ("[\"", 2000), "", "", "" });
    // The text is written directly so the reader is tested apart from saveRegistry's own size
    // check.
    writeRegistryText (veldra::registryDocumentText (rows));
    EXPECT_EQ (veldra::loadRegistry(), rows);

    // A document too large to be read back is not written: the file stays.
    veldra::saveRegistry ({ row ("big", juce::String::repeatedString ("/p", (int) veldra::registryjson::maxDocumentBytes / 2)) });
    // The path alone is maxDocumentBytes / 2 copies of "/p", which is maxDocumentBytes bytes
    // before the rest of the row, so saving is refused and the earlier rows still read back.
    EXPECT_EQ (veldra::loadRegistry(), rows);
}

TEST_F (Registry, APathFullOfBracketsLosesNoRowOnUpsert)
{
    // If the 1100 brackets in a path were counted as nesting, the upsert would take the file as
    // unreadable and lose brevant and corvane.
    writeRegistryText (veldra::registryDocumentText ({ row ("brevant", "/x/" + juce::String::repeatedString ("[", 1100)), row ("corvane") }));
    veldra::upsertRegistryEntry (row ("tamble"));
    EXPECT_EQ (idsOf (veldra::loadRegistry()).joinIntoString (","), "brevant,corvane,tamble");
    EXPECT_FALSE (veldra::unreadableRegistryCopy().exists());
}

TEST_F (Registry, AnUnreadableFileIsKeptBeforeAnUpsertReplacesIt)
{
    const auto threeRows = veldra::registryDocumentText ({ row ("brevant"), row ("corvane"), row ("zentro") });
    const juce::String unreadable[] = {
        threeRows.dropLastCharacters (2), // truncated
        threeRows.replace ("\"plugins\": [", "\"plugins\": [" + juce::String::repeatedString ("[", 70)), // too deep
        threeRows.replace ("\"version\": 1", "\"version\": 123456789012345678901"), // a number out of range
        threeRows.replace ("\"version\": 1", "\"pad\": \"" + juce::String::repeatedString ("x", (int) veldra::registryjson::maxDocumentBytes) + "\""),
        "[" + threeRows + "]", // not the expected shape
        "",
    };
    // The copy has a fixed location, so each case below overwrites the one the previous case left.
    const auto copy = veldra::unreadableRegistryCopy();
    for (const auto& text : unreadable)
    {
        writeRegistryText (text);
        juce::MemoryBlock before;
        veldra::registryFile().loadFileAsData (before);

        veldra::upsertRegistryEntry (row ("tamble"));

        juce::MemoryBlock kept;
        ASSERT_TRUE (copy.loadFileAsData (kept)) << text.substring (0, 80);
        EXPECT_TRUE (kept == before) << text.substring (0, 80); // replacing the copy an earlier case left
        // After the copy is made, the file holds only the upserted row, because nothing could be
        // read from it.
        EXPECT_EQ (registryText(), veldra::registryDocumentText ({ row ("tamble") }));
    }

    // A readable file, or none, leaves no copy.
    copy.deleteFile();
    // One upsert runs over a readable file and the next over no file at all, and neither may leave
    // a copy.
    veldra::upsertRegistryEntry (row ("brevant"));
    veldra::registryFile().deleteFile();
    veldra::upsertRegistryEntry (row ("brevant"));
    EXPECT_FALSE (copy.exists());
    // Only files matching "*.json*" are counted, so a count of 1 means the registry alone, with no
    // copy and no temporary file beside it.
    EXPECT_EQ (veldra::registryFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*.json*"), 1) << "no temporary file is left behind";
}

TEST_F (Registry, MissingFileOrAFolderInItsPlaceReadsAsNoRows)
{
    EXPECT_TRUE (veldra::loadRegistry().isEmpty());
    veldra::registryFile().createDirectory();
    EXPECT_TRUE (veldra::loadRegistry().isEmpty());
    // The upsert cannot replace a directory, so the directory must still be there afterwards.
    veldra::upsertRegistryEntry (row ("tamble")); // cannot replace a folder: nothing happens
    EXPECT_TRUE (veldra::registryFile().isDirectory());
}

TEST_F (Registry, ReadingTakesTextFormsAndDropsRowsWithoutId)
{
    // A string version, an unknown key, numbers in place of text, a row with no id and a row with
    // an empty id are all mixed here. Numbers are read in their text form, missing fields become
    // empty, and the two rows without a usable id are dropped.
    writeRegistryText ("{\"version\": \"1\", \"extra\": 3, \"plugins\": ["
                       "{\"id\": 42, \"name\": \"N\", \"vst3Path\": 7, \"other\": \"x\"},"
                       "{\"name\": \"no id\"}, {\"id\": \"\"},"
                       "{\"id\": \"tamble\", \"standalonePath\": \"/s\"}]}");
    const auto rows = veldra::loadRegistry();
    ASSERT_EQ (rows.size(), 2);
    EXPECT_EQ (rows[0], (RegistryEntry { "42", "N", "", "7", "", "" }));
    EXPECT_EQ (rows[1], (RegistryEntry { "tamble", "", "", "", "/s", "" }));
}

TEST_F (Registry, UpsertCreatesTheFolderAndTheFile)
{
    veldra::test::configFolder().getChildFile ("Veldra").deleteRecursively();
    veldra::upsertRegistryEntry (row ("tamble"));
    EXPECT_EQ (registryText(), veldra::registryDocumentText ({ row ("tamble") }));
}

TEST_F (Registry, UpsertRemovesEveryRowOfItsIdAndAppends)
{
    // The match on id is exact and case-sensitive. Both tamble rows go, Tamble stays, and the row
    // with no id is dropped on rewrite.
    writeRegistryText ("{\"version\": 2, \"plugins\": ["
                       "{\"id\": \"tamble\", \"name\": \"old1\"}, {\"id\": \"brevant\"}, {\"id\": \"Tamble\"},"
                       "{\"id\": \"tamble\", \"name\": \"old2\"}, {\"name\": \"nameless\"}, {\"id\": \"corvane\"}]}");
    veldra::upsertRegistryEntry (row ("tamble"));

    const auto rows = veldra::loadRegistry();
    EXPECT_EQ (idsOf (rows).joinIntoString (","), "brevant,Tamble,corvane,tamble");
    EXPECT_EQ (rows.getLast(), row ("tamble"));
    // The rewrite uses the writer's form with version 1, even though the input said 2, and writes
    // brevant's missing fields as empty strings.
    EXPECT_TRUE (registryText().startsWith ("{\"version\": 1, \"plugins\": [{\"id\": \"brevant\", \"name\": \"\", \"installedVersion\": \"\""));
}

TEST_F (Registry, ABareArrayIsReplacedByTheDocument)
{
    // A bare array has no plugins key, so it reads as no rows and the upsert replaces it with a
    // document holding the new row alone.
    writeRegistryText ("[{\"id\": \"brevant\"}]");
    veldra::upsertRegistryEntry (row ("tamble"));
    EXPECT_EQ (registryText(), veldra::registryDocumentText ({ row ("tamble") }));
}

TEST_F (Registry, AWriteThatFailsPartWayKeepsTheOldFile)
{
    veldra::upsertRegistryEntry (row ("tamble"));
    const auto before = registryText();

    // Cap the size of any file this process writes, so the new document's write
    // fails part-way (even for root), as a full disk would make it.
    rlimit old {};
    ::getrlimit (RLIMIT_FSIZE, &old);
    // Once the size limit is passed, SIGXFSZ would otherwise end the process. Ignored, it makes
    // the write fail with an error instead.
    auto* previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit capped = old;
    // The cap is the current file's size plus 10 bytes, so the existing document fits but one with
    // a 1000-byte path cannot.
    capped.rlim_cur = (rlim_t) before.getNumBytesAsUTF8() + 10;
    ::setrlimit (RLIMIT_FSIZE, &capped);

    veldra::saveRegistry ({ row ("tamble"), row ("brevant", juce::String::repeatedString ("/long", 200)) });

    ::setrlimit (RLIMIT_FSIZE, &old);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_EQ (registryText(), before);
    const auto folder = veldra::registryFile().getParentDirectory();
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*.json*"), 1) << "no temporary file is left behind";
}

// Eight threads each upsert their own id 10 times. If one writer's read-and-rewrite overwrote
// another's, ids would be lost and fewer than 8 would remain.
TEST_F (Registry, ConcurrentWritersLoseNoRow)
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

TEST_F (Registry, TodayIsTheLocalDate)
{
    const auto today = veldra::todayString();
    EXPECT_EQ (today, juce::Time::getCurrentTime().formatted ("%Y-%m-%d"));
    EXPECT_EQ (today.length(), 10);
    EXPECT_TRUE (today.matchesWildcard ("2\?\?\?-\?\?-\?\?", false));
}
