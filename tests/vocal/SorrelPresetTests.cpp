/*
 * Tests the preset system from several sides: the factory table's contents, how typed names become
 * file stems that stay in the user preset folder, saving and loading user presets through the
 * editor, how the selector lists factory and user items, the order in which the host hears preset
 * and reset writes, and the reader's refusal of malformed or hostile files while running on a
 * small stack. The helpers write raw preset text straight to disk, find selector items by their
 * text, and select items with synchronous notification so a preset is applied before the next line
 * checks values. Tests that change files rebuild the preset menu before they look at the selector.
 */
#include "SmallStack.h"
#include "SorrelEditorFixture.h"

using namespace sorrel::test;

namespace
{
namespace param = sorrel::param;

// Every value a preset writes must be one the parameter holds exactly, or the
// preset would load as something other than its table says.
float snapped (SorrelAudioProcessor& processor, const juce::String& id, float plain)
{
    // The round trip through the normalised 0..1 form lands on the nearest value the range can
    // hold, so a value that is not on the range's grid comes back changed and fails the equality
    // check in the caller.
    auto* parameter = processor.parameters.getParameter (id);
    return parameter->convertFrom0to1 (parameter->convertTo0to1 (plain));
}

juce::File writePresetText (const juce::String& stem, const juce::String& text)
{
    const auto folder = sorrel::getUserPresetFolder();
    // Creating the folder first lets the write succeed even when no preset has been saved yet.
    folder.createDirectory();
    // An empty stem gives a file named only ".sorrelpreset", which one test uses on purpose.
    const auto file = folder.getChildFile (stem + ".sorrelpreset");
    // No Unicode conversion, no byte-order mark and "\n" line endings, so the file holds exactly
    // the bytes of the given text.
    file.replaceWithText (text, false, false, "\n");
    return file;
}

int userItemId (juce::ComboBox& box, const juce::String& text)
{
    for (int i = 0; i < box.getNumItems(); ++i)
        if (box.getItemText (i) == text)
            return box.getItemId (i);
    // Returns 0 when no item has the text; callers assert the id is at least 1000, so a missing
    // item fails at that assertion.
    return 0;
}

void choose (juce::ComboBox& box, int id)
{
    // Synchronous notification runs the selector's change handler before this returns, so
    // parameter values can be read on the next line.
    box.setSelectedId (id, juce::sendNotificationSync);
}

// Adds nothing to the editor fixture; it only groups the user preset tests under one name.
struct SorrelUserPresets : SorrelEditorFixture
{
};
} // namespace

TEST (SorrelFactoryPresets, TableHoldsTwentyPresetsInRangeAndInOrder)
{
    juce::ScopedJuceInitialiser_GUI gui;
    // The processor exists only so snapped can reach each parameter's range.
    SorrelAudioProcessor processor;
    const auto presets = sorrel::getFactoryPresets();
    ASSERT_EQ (presets.size(), 20);
    EXPECT_EQ (presets[0].name, "Lead - Radio Ready");
    EXPECT_EQ (presets[11].name, "Rap - Tight Front");
    EXPECT_EQ (presets[19].name, "FX - Lo-Fi Radio");

    // Row 18 checks a preset whose delay, mode and band columns all differ from their defaults.
    const auto& telephone = presets.getReference (18);
    EXPECT_EQ (telephone.name, "FX - Telephone Throw");
    EXPECT_FLOAT_EQ (telephone.values.of<param::polish>(), 42.0f);
    EXPECT_FLOAT_EQ (telephone.values.of<param::output>(), -2.0f);
    EXPECT_EQ (telephone.values.of<param::delayTime>(), 5);
    EXPECT_EQ (telephone.values.of<param::delayMode>(), 1);
    EXPECT_TRUE (telephone.values.of<param::bandEnabled>());
    EXPECT_FLOAT_EQ (telephone.values.of<param::bandLow>(), 550.0f);
    EXPECT_FLOAT_EQ (telephone.values.of<param::bandHigh>(), 3400.0f);

    juce::StringArray names;
    for (const auto& p : presets)
    {
        names.addIfNotAlreadyThere (p.name);
        const auto& preset = p.values;
        // Each numeric column is cast to float and checked against its parameter's grid;
        // bandEnabled is checked elsewhere and is not in this list.
        const std::pair<const char*, float> values[] = { { "polish", preset.of<param::polish>() }, { "air", preset.of<param::air>() }, { "sat", preset.of<param::sat>() }, { "width", preset.of<param::width>() }, { "output", preset.of<param::output>() }, { "delay", preset.of<param::delay>() }, { "delayTime", (float) preset.of<param::delayTime>() }, { "delayMode", (float) preset.of<param::delayMode>() }, { "feedback", preset.of<param::feedback>() }, { "reverb", preset.of<param::reverb>() }, { "reverbSize", preset.of<param::reverbSize>() }, { "bandLow", preset.of<param::bandLow>() }, { "bandHigh", preset.of<param::bandHigh>() } };
        for (auto [id, v] : values)
            EXPECT_FLOAT_EQ (snapped (processor, id, v), v) << p.name << " " << id;
        // Every preset's band is at least 200 Hz wide; for the telephone row it is 3400 - 550 =
        // 2850 Hz.
        EXPECT_GE (preset.of<param::bandHigh>() - preset.of<param::bandLow>(), 200.0f) << p.name;
    }
    // addIfNotAlreadyThere drops repeats, so a count of 20 means every preset name is different.
    EXPECT_EQ (names.size(), 20);
}

TEST (SorrelPresetNames, StemsStayInsideThePresetFolder)
{
    struct NameCase
    {
        juce::String name, stem;
    };
    // From these cases: outer spaces are trimmed, path separators, control characters and
    // characters such as :"<>|?* each become '-', a run of dots shrinks to one, and an empty or
    // blank name becomes "Untitled Preset"; a leading dot, "con", '~' and non-ASCII letters are
    // kept.
    const NameCase cases[] = {
        { "  Lead: take/2..  ", "Lead- take-2." },
        { "../x", ".-x" },
        { "a/b", "a-b" },
        { "..\\..\\evil", ".-.-evil" },
        { "", "Untitled Preset" },
        { "   ", "Untitled Preset" },
        { "....", "." },
        { ".hidden", ".hidden" },
        { "con", "con" },
        { "say \"hi\" <now>|?*", "say -hi- -now----" },
        { "line one\nline two\x01", "line one-line two-" },
        { "~root", "~root" },
        { juce::String::fromUTF8 ("Stimme \xc3\xa4\xc3\xb6"), juce::String::fromUTF8 ("Stimme \xc3\xa4\xc3\xb6") },
    };

    const auto folder = sorrel::getUserPresetFolder();
    for (const auto& c : cases)
    {
        EXPECT_EQ (sorrel::sanitisePresetName (c.name), c.stem) << c.name;
        // Whatever the name holds, including ".." or backslashes, the file's parent must be the
        // preset folder itself.
        const auto file = sorrel::presetFileFor (folder, c.name);
        EXPECT_EQ (file.getParentDirectory(), folder) << c.name;
        EXPECT_TRUE (file.getFileName().endsWith (".sorrelpreset")) << c.name;
    }

    // A very long name, in two-byte characters, is cut to a stem any file system takes.
    const auto longName = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa4"), 400);
    // 400 two-byte characters are 800 bytes; with the 13-byte ".sorrelpreset" extension the stem
    // may hold at most 242 bytes, so at most 121 of them.
    const auto stem = sorrel::sanitisePresetName (longName);
    EXPECT_LE (stem.getNumBytesAsUTF8() + std::strlen (".sorrelpreset"), (size_t) 255);
    // The stem must be a prefix of the name, so the cut keeps whole characters from the front.
    EXPECT_TRUE (longName.startsWith (stem));
    EXPECT_EQ (sorrel::presetFileFor (folder, longName).getParentDirectory(), folder);
}

TEST_F (SorrelUserPresets, SavedPresetLoadsBackAndIsShownSelected)
{
    setParameter (processor, "polish", 42.5f);
    setParameter (processor, "output", -3.25f);
    setParameter (processor, "delayTime", 12.0f);
    setParameter (processor, "bandEnabled", 1.0f);
    // Bypass is set so the test can see a user preset store and restore it.
    setParameter (processor, "bypass", 1.0f);

    // The name sanitises to the stem "Lead- take-2.", so the file below is that stem plus
    // ".sorrelpreset".
    editor->saveUserPreset ("  Lead: take/2..  ");

    const auto file = sorrel::getUserPresetFolder().getChildFile ("Lead- take-2..sorrelpreset");
    ASSERT_TRUE (file.existsAsFile());
    const auto text = file.loadFileAsString();
    // The saved file is an XML declaration, a blank line, then the PARAMETERS root.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PARAMETERS"));
    EXPECT_FALSE (text.containsChar ('\r'));

    auto& box = editor->getPresetBox();
    // User items are numbered from 1000, and the only user file gets that id right after saving.
    EXPECT_EQ (box.getSelectedId(), 1000);
    EXPECT_EQ (box.getText(), "Lead- take-2.");
    EXPECT_EQ (editor->getUserPresetFiles().size(), 1);

    // Everything goes back to defaults first, so the later checks can only pass if the load writes
    // them.
    editor->resetToDefaults();
    EXPECT_FLOAT_EQ (value ("polish"), 0.0f);
    EXPECT_FLOAT_EQ (value ("bypass"), 0.0f);

    editor->loadUserPreset (file);
    EXPECT_FLOAT_EQ (value ("polish"), 42.5f);
    EXPECT_FLOAT_EQ (value ("output"), -3.25f);
    EXPECT_FLOAT_EQ (value ("delayTime"), 12.0f);
    EXPECT_FLOAT_EQ (value ("bandEnabled"), 1.0f);
    EXPECT_FLOAT_EQ (value ("bypass"), 1.0f);
    EXPECT_TRUE (editor->getBypassButton().getToggleState());
    EXPECT_TRUE (editor->getFxBandToggle().getToggleState());
    // A delay time of 12 shows as "1/2T" on the time knob's label.
    EXPECT_EQ (editor->getValueLabel (SorrelAudioProcessorEditor::timeKnob).getText(), "1/2T");

    // The same name again replaces the file; a name of spaces writes nothing.
    setParameter (processor, "polish", 10.0f);
    // This name sanitises to the same stem as before, so it overwrites the first file rather than
    // adding a second.
    editor->saveUserPreset ("Lead: take/2.");
    // Although sanitisePresetName turns a blank name into "Untitled Preset", a save with a blank
    // name writes no file, so the count stays at 1.
    editor->saveUserPreset ("    ");
    EXPECT_EQ (sorrel::getUserPresetFolder().findChildFiles (juce::File::findFiles, false).size(), 1);
    setParameter (processor, "polish", 0.0f);
    editor->loadUserPreset (file);
    EXPECT_FLOAT_EQ (value ("polish"), 10.0f);

    // A name that starts with a full stop keeps it, and the preset is listed and shown chosen.
    editor->saveUserPreset (".Verse");
    EXPECT_TRUE (sorrel::getUserPresetFolder().getChildFile (".Verse.sorrelpreset").existsAsFile());
    EXPECT_EQ (editor->getUserPresetFiles().size(), 2);
    EXPECT_EQ (box.getText(), ".Verse");
}

TEST_F (SorrelUserPresets, SelectorListsFactoryThenUserPresets)
{
    auto& box = editor->getPresetBox();
    // Factory item ids start at 1, so the preset at index i has id i + 1; id 19 below is index 18,
    // "FX - Telephone Throw".
    EXPECT_EQ (box.getNumItems(), 20);
    EXPECT_EQ (box.getItemId (0), 1);
    EXPECT_EQ (box.getItemText (19), "FX - Lo-Fi Radio");
    // Nothing is selected at first, so the selector shows no text.
    EXPECT_EQ (box.getSelectedId(), 0);
    EXPECT_EQ (box.getText(), "");

    writePresetText ("Mine", sorrel::presetFileText (processor.parameters.copyState()));
    // A file with an empty stem is listed among the user files but shows no item.
    writePresetText ("", "<PARAMETERS/>");
    editor->rebuildPresetMenu();
    EXPECT_EQ (editor->getUserPresetFiles().size(), 2);
    // 20 factory items plus "Mine" make 21; "Mine" gets id 1000 or 1001 depending on where it
    // falls among the two user files.
    EXPECT_EQ (box.getNumItems(), 21) << "the file without a stem keeps its place but shows no item";
    EXPECT_GE (userItemId (box, "Mine"), 1000);
    EXPECT_LE (userItemId (box, "Mine"), 1001);

    // Choosing a factory preset sets the row and turns bypass off; the selector keeps its name.
    setParameter (processor, "bypass", 1.0f);
    // The listener counts gesture begins and ends, and records which parameters change, while the
    // preset is applied.
    HostNotifications host;
    processor.addListener (&host);
    choose (box, 19);
    processor.removeListener (&host);
    EXPECT_EQ (box.getText(), "FX - Telephone Throw");
    EXPECT_FLOAT_EQ (value ("bypass"), 0.0f);
    EXPECT_FLOAT_EQ (value ("bandEnabled"), 1.0f);
    EXPECT_FLOAT_EQ (value ("bandLow"), 550.0f);
    EXPECT_FLOAT_EQ (value ("bandHigh"), 3400.0f);
    EXPECT_FLOAT_EQ (value ("delayTime"), 5.0f);
    EXPECT_FLOAT_EQ (value ("delayMode"), 1.0f);
    EXPECT_FLOAT_EQ (value ("output"), -2.0f);
    // 15 gestures: one for bypass and one for each of the preset's 14 columns.
    EXPECT_EQ (host.begins, 15);
    EXPECT_EQ (host.ends, 15);
    EXPECT_FALSE (editor->getBypassButton().getToggleState());
    // Delay mode 1 shows as "PING".
    EXPECT_EQ (editor->getValueLabel (SorrelAudioProcessorEditor::modeKnob).getText(), "PING");

    // RESET brings back every default and leaves the selector's text.
    editor->getResetButton().onClick();
    for (auto* parameter : processor.getParameters())
    {
        // RESET must put each parameter back at its default, compared in normalised form.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        EXPECT_FLOAT_EQ (ranged->getValue(), ranged->getDefaultValue()) << ranged->getParameterID();
    }
    EXPECT_EQ (box.getText(), "FX - Telephone Throw");
    EXPECT_FALSE (editor->getFxBandToggle().getToggleState());
}

// The host hears a factory preset as bypass turned off and then the table's
// columns in order, and RESET as every parameter in the host's order; each
// write is a gesture of its own.
TEST_F (SorrelUserPresets, PresetAndResetWriteInTheirOrderEachAsOneGesture)
{
    // hostOrder is the processor's own parameter order, which puts output last; a factory preset
    // writes output right after width instead.
    juce::StringArray hostOrder;
    for (auto* parameter : processor.getParameters())
        hostOrder.add (dynamic_cast<juce::RangedAudioParameter*> (parameter)->getParameterID());

    struct WriteCase
    {
        const char* what;
        std::function<void()> write;
        juce::StringArray expectedIds;
    };
    // Choosing id 16 applies the factory preset at index 15.
    const WriteCase cases[] = {
        { "factory preset", [this]
          { choose (editor->getPresetBox(), 16); },
          { "bypass", "polish", "air", "sat", "width", "output", "delay", "delayTime", "delayMode", "feedback", "reverb", "reverbSize", "bandEnabled", "bandLow", "bandHigh" } },
        { "reset", [this]
          { editor->getResetButton().onClick(); },
          hostOrder },
    };
    for (const auto& c : cases)
    {
        // Bypass is turned on before each write so the checks can see both writes turn it off.
        setParameter (processor, "bypass", 1.0f);
        HostNotifications host;
        processor.addListener (&host);
        c.write();
        processor.removeListener (&host);
        EXPECT_EQ (host.changedIds, c.expectedIds) << c.what;
        // One begin and one end per changed id means each parameter is written in a gesture of its
        // own.
        EXPECT_EQ (host.begins, c.expectedIds.size()) << c.what;
        EXPECT_EQ (host.ends, c.expectedIds.size()) << c.what;
        EXPECT_FLOAT_EQ (value ("bypass"), 0.0f) << c.what;
    }
}

TEST_F (SorrelUserPresets, UnreadablePresetFilesChangeNothing)
{
    // The file sits outside the preset folder; if an entity or DTD reference pulled it in, polish
    // would no longer read 12.
    const auto secret = veldra::test::homeFolder().getChildFile ("secret.txt");
    secret.replaceWithText ("77");
    const auto secretPath = secret.getFullPathName();

    const auto validWithPolish = [] (const juce::String& polishValue)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMETERS>\n  <PARAM id=\"polish\" value=\"" + polishValue
               + "\"/>\n  <PARAM id=\"air\" value=\"33\"/>\n</PARAMETERS>\n";
    };

    struct FileCase
    {
        const char* stem;
        juce::String text;
    };
    // Each text is unreadable in its own way: empty, not XML, cut off mid-document, the wrong root
    // element, external references, 20,000 nested levels, and a valid preset followed by a 300 KiB
    // comment.
    const FileCase cases[] = {
        { "empty", "" },
        { "not xml", "polish = 90" },
        { "truncated", validWithPolish ("90").substring (0, 70) },
        { "wrong root", "<STATE><PARAM id=\"polish\" value=\"90\"/></STATE>" },
        { "external entity",
          "<?xml version=\"1.0\"?>\n<!DOCTYPE PARAMETERS [ <!ENTITY e SYSTEM \"" + secretPath + "\"> ]>\n"
                                                                                                "<PARAMETERS><PARAM id=\"polish\" value=\"&e;\"/></PARAMETERS>" },
        { "external dtd", "<?xml version=\"1.0\"?>\n<!DOCTYPE PARAMETERS SYSTEM \"" + secretPath + "\">\n<PARAMETERS/>" },
        { "deep", "<PARAMETERS>" + juce::String::repeatedString ("<a>", 20000) + juce::String::repeatedString ("</a>", 20000) + "</PARAMETERS>" },
        { "huge", validWithPolish ("90") + "<!--" + juce::String::repeatedString ("x", 300 * 1024) + "-->" },
    };

    setParameter (processor, "polish", 12.0f);
    setParameter (processor, "air", 5.0f);
    // All files are written before a single rebuild, so each is listed once.
    for (const auto& c : cases)
        writePresetText (c.stem, c.text);
    editor->rebuildPresetMenu();

    auto& box = editor->getPresetBox();
    for (const auto& c : cases)
    {
        const int id = userItemId (box, c.stem);
        // Even an unreadable file gets an item; choosing it must leave every value as it was.
        ASSERT_GE (id, 1000) << c.stem << " is listed";
        choose (box, id);
        EXPECT_FLOAT_EQ (value ("polish"), 12.0f) << c.stem;
        EXPECT_FLOAT_EQ (value ("air"), 5.0f) << c.stem;
    }

    // A value that is not a number leaves that parameter at its default; the rest loads.
    for (const char* bad : { "nan", "inf", "-inf" })
    {
        setParameter (processor, "polish", 12.0f);
        const auto file = writePresetText ("bad number", validWithPolish (bad));
        editor->loadUserPreset (file);
        EXPECT_FLOAT_EQ (value ("polish"), 0.0f) << bad;
        EXPECT_FLOAT_EQ (value ("air"), 33.0f) << bad;
    }

    // A missing file is ignored too.
    setParameter (processor, "air", 5.0f);
    // The file does not exist, so nothing changes.
    editor->loadUserPreset (sorrel::getUserPresetFolder().getChildFile ("gone.sorrelpreset"));
    EXPECT_FLOAT_EQ (value ("air"), 5.0f);
}

namespace
{
// runOnSmallStack runs the read on a small stack, so a reader that recursed once per nesting level
// would overflow here. The text goes in as raw UTF-8 bytes with their count, and the root must be
// PARAMETERS; the returned tree is invalid when the read is refused.
juce::ValueTree readOnSmallStack (const juce::String& text)
{
    juce::ValueTree tree;
    veldra::test::runOnSmallStack ([&]
                                   { tree = sorrel::readPresetData (text.toRawUTF8(), text.getNumBytesAsUTF8(), "PARAMETERS"); });
    return tree;
}

juce::String preset (const juce::String& inside)
{
    // Wraps elements in a full preset document with the same declaration and root as a saved file.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PARAMETERS>" + inside + "</PARAMETERS>\n";
}

const juce::String polish40 = "<PARAM id=\"polish\" value=\"40\"/>";
} // namespace

TEST (SorrelPresetReader, WellFormedPresetsReadWhole)
{
    juce::ValueTree saved ("PARAMETERS");
    saved.appendChild (juce::ValueTree ("PARAM", { { "id", "polish" }, { "value", 40.0 } }), nullptr);

    // Each is read on a 64 KiB stack and gives polish 40.
    const juce::String cases[] = {
        sorrel::presetFileText (saved),
        juce::String (juce::CharPointer_UTF8 ("\xef\xbb\xbf")) + preset (polish40),
        "<!-- </PARAMETERS> <?x?> --><PARAMETERS><![CDATA[</a><?x?>]]><PARAM id='polish' note='/> \" --> ?>' value='40'/><!-- c --></PARAMETERS>",
        preset (juce::String::repeatedString ("<PARAM id=\"unknown\" value=\"1\"/>", 1100) + polish40),
        preset (juce::String::repeatedString ("<x>", 15) + juce::String::repeatedString ("</x>", 15) + polish40),
        preset ("<PARAM id=\"polish\" value=\" 40.0000000000000000000000000000001e0000000000000000000abc\"/>"),
        preset ("<PARAM id=\"polish\" value=\"&#52;0\"/><PARAM id=\"air\" value=\"12345678901234567890\"/>"),
    };
    for (const auto& text : cases)
    {
        const auto tree = readOnSmallStack (text);
        ASSERT_TRUE (tree.isValid()) << text.substring (0, 100);
        const auto polish = tree.getChildWithProperty ("id", "polish");
        // &#52; is the character reference for "4", so the value reads "40" like the rest.
        EXPECT_DOUBLE_EQ ((double) polish["value"], 40.0) << text.substring (0, 100);
    }
}

TEST (SorrelPresetReader, HostilePresetsAreRefusedOnASmallStack)
{
    std::vector<juce::String> cases;
    // Nesting one level too deep, and far too deep, with closing marks hidden
    // in attribute values and comments; each stays under the size bound.
    for (int levels : { 16, 1000, 15000 })
        for (const juce::String mark : { "", "/>", "\"", "'", "]]>", "-->", "?>", "</" })
        {
            // A mark that is itself a double quote is wrapped in single quotes, so it stays inside
            // the attribute value.
            const juce::String quote = mark == "\"" ? "'" : "\"";
            const auto closes = juce::String::repeatedString ("</a>", levels);
            cases.push_back (preset (juce::String::repeatedString ("<a v=" + quote + mark + quote + ">", levels) + polish40 + closes));
            cases.push_back (preset (juce::String::repeatedString ("<!--" + mark + "--><a>", levels) + polish40 + closes));
        }
    // 45,000 closing marks in a comment, then 45,000 nested elements: 225 KB.
    cases.push_back ("<PARAMETERS><!--" + juce::String::repeatedString ("</", 45000) + "-->" + juce::String::repeatedString ("<a>", 45000));
    // The cases are stray processing instructions, an internal entity, a bare '&', unquoted
    // attributes, and a repeated attribute.
    for (const char* text : {
             "<PARAMETERS><?x?>b</PARAMETERS>",
             "<PARAMETERS><PARAM id=\"polish\" value=\"40\"/><?x?></PARAMETERS>",
             "<!DOCTYPE PARAMETERS [<!ENTITY e \"40\">]><PARAMETERS><PARAM id=\"polish\" value=\"&e;\"/></PARAMETERS>",
             "<PARAMETERS>&<PARAM id='polish' value='40'/>;</PARAMETERS>",
             "<PARAMETERS><PARAM id=polish value=40/></PARAMETERS>",
             "<PARAMETERS><PARAM id=\"polish\" value=\"1e99999999999\" value=\"40\"/></PARAMETERS>",
         })
        cases.push_back (text);
    // A comment of maxPresetFileBytes characters pushes the whole text past the size bound.
    cases.push_back (preset (polish40 + "<!--" + juce::String::repeatedString ("x", (int) sorrel::maxPresetFileBytes) + "-->"));

    for (const auto& text : cases)
        EXPECT_FALSE (readOnSmallStack (text).isValid()) << text.substring (0, 100);

    // Bytes that are not valid UTF-8, down to a lone lead byte 0xFF at the end.
    const juce::String valid = preset (polish40);
    // A lone 0xFF, an overlong form, an encoded surrogate and a NUL byte; each is tried after and
    // before a valid preset.
    for (const std::string& bad : { std::string ("\xff"), std::string ("\xc0\xaf"), std::string ("\xed\xa0\x80"), std::string ("\0", 1) })
    {
        for (const auto& bytes : { std::string (valid.toRawUTF8()) + bad, bad + valid.toRawUTF8() })
        {
            juce::ValueTree tree;
            veldra::test::runOnSmallStack ([&]
                                           { tree = sorrel::readPresetData (bytes.data(), bytes.size(), "PARAMETERS"); });
            EXPECT_FALSE (tree.isValid());
        }
    }
}

TEST (SorrelPresetReader, ValuesOutOfRangeAreLeftOut)
{
    // Values that overflow, underflow below double range, or are not numbers drop only the polish
    // entry; the tree stays valid and air keeps 33.
    for (const char* bad : { "1e9999999999", "-1e99999999999999999999", "1e-400", "nan", "inf" })
    {
        const auto tree = readOnSmallStack (preset ("<PARAM id=\"polish\" value=\"" + juce::String (bad) + "\"/><PARAM id=\"air\" value=\"33\"/>"));
        ASSERT_TRUE (tree.isValid()) << bad;
        EXPECT_FALSE (tree.getChildWithProperty ("id", "polish").isValid()) << bad;
        EXPECT_DOUBLE_EQ ((double) tree.getChildWithProperty ("id", "air")["value"], 33.0) << bad;
    }
}
