#include "SorrelPresets.h"

#include "NumberText.h"
#include "Platform.h"
#include "XmlScanner.h"

#include <cstring>

namespace sorrel
{
void addFactoryPreset (juce::Array<FactoryPreset>& presets, const juce::String& name, const veldra::param::Row<presetColumns>& row)
{
    FactoryPreset p { name, {} };
    p.values.set<presetColumns> (row);
    presets.add (p);
}

juce::Array<FactoryPreset> getFactoryPresets()
{
    juce::Array<FactoryPreset> p;
    // clang-format off
    //                   name                       polish air  sat  width output delay time mode fb   rev  size band   low    high
    addFactoryPreset (p, "Lead - Radio Ready",      { 64,    52,  18,  22,   -0.8f, 8,    10,  1,   18,  12,  42,  false, 20,    20000 });
    addFactoryPreset (p, "Lead - Clean Natural",    { 38,    24,  8,   8,    0,     0,    3,   0,   0,   4,   28,  false, 20,    20000 });
    addFactoryPreset (p, "Lead - Modern Pop",       { 58,    66,  10,  24,   -1,    10,   10,  1,   16,  13,  44,  false, 20,    20000 });
    addFactoryPreset (p, "Lead - Warm Intimate",    { 50,    14,  40,  6,    -0.5f, 2,    5,   0,   8,   9,   32,  false, 20,    20000 });
    addFactoryPreset (p, "Lead - Dance Tight",      { 64,    44,  14,  14,   -0.8f, 5,    7,   0,   10,  7,   30,  false, 20,    20000 });
    addFactoryPreset (p, "Hook - House Wide",       { 54,    58,  12,  58,   -1.2f, 16,   10,  2,   20,  14,  50,  false, 20,    20000 });
    addFactoryPreset (p, "Hook - Big Chorus",       { 66,    60,  18,  44,   -1.5f, 14,   9,   2,   22,  19,  58,  false, 20,    20000 });
    addFactoryPreset (p, "Hook - Bright Lift",      { 48,    78,  6,   34,   -1.8f, 12,   11,  1,   14,  12,  46,  false, 20,    20000 });
    addFactoryPreset (p, "Backing - Wide Tuck",     { 45,    34,  10,  74,   -3.5f, 6,    5,   2,   10,  20,  56,  false, 20,    20000 });
    addFactoryPreset (p, "Backing - Double Width",  { 34,    26,  8,   92,   -4,    2,    7,   2,   6,   5,   24,  false, 20,    20000 });
    addFactoryPreset (p, "Backing - Soft Stack",    { 42,    28,  18,  62,   -3,    4,    5,   2,   8,   15,  48,  false, 20,    20000 });
    addFactoryPreset (p, "Rap - Tight Front",       { 76,    34,  12,  3,    -0.5f, 0,    3,   0,   0,   3,   22,  false, 20,    20000 });
    addFactoryPreset (p, "Verse - Dark Close",      { 48,    8,   36,  4,    0,     4,    5,   0,   8,   7,   30,  false, 20,    20000 });
    addFactoryPreset (p, "Tone - Male Body",        { 58,    26,  34,  10,   -0.8f, 4,    10,  0,   12,  9,   34,  false, 20,    20000 });
    addFactoryPreset (p, "Tone - Airy Female",      { 54,    74,  8,   18,   -1.2f, 6,    11,  1,   12,  10,  40,  false, 20,    20000 });
    addFactoryPreset (p, "FX - Delay Throw",        { 24,    32,  6,   52,   -3,    72,   10,  1,   54,  8,   38,  true,  850,   9500 });
    addFactoryPreset (p, "FX - Adlib Space",        { 34,    48,  8,   70,   -4,    42,   10,  3,   38,  42,  78,  false, 20,    20000 });
    addFactoryPreset (p, "FX - Dream Reverb",       { 26,    52,  12,  68,   -4.5f, 20,   9,   3,   28,  62,  90,  false, 20,    20000 });
    addFactoryPreset (p, "FX - Telephone Throw",    { 42,    18,  28,  24,   -2,    35,   5,   1,   30,  12,  36,  true,  550,   3400 });
    addFactoryPreset (p, "FX - Lo-Fi Radio",        { 52,    12,  58,  8,    -1.8f, 8,    7,   0,   10,  8,   28,  true,  250,   5000 });
    // clang-format on
    return p;
}

juce::File getUserPresetFolder()
{
    return veldra::platform::userDataFolder().getChildFile ("Veldra").getChildFile ("SORREL").getChildFile ("Presets");
}

namespace
{
    // Room for the extension and a temporary-file prefix within the usual
    // 255-byte limit of a file name.
    constexpr size_t maxStemBytes = 200;

    bool isControlCharacter (juce::juce_wchar c) noexcept
    {
        return c < 0x20 || c == 0x7F;
    }

    juce::String limitUtf8Length (juce::String s)
    {
        while (s.getNumBytesAsUTF8() > maxStemBytes)
            s = s.dropLastCharacters (1);
        return s;
    }
} // namespace

juce::String sanitisePresetName (const juce::String& name)
{
    auto s = name.trim();

    juce::String replaced;
    for (auto c : s)
        replaced += (juce::String ("\\/:*?\"<>|").containsChar (c) || isControlCharacter (c)) ? juce::juce_wchar ('-') : c;
    s = replaced;

    while (s.contains (".."))
        s = s.replace ("..", ".");

    s = limitUtf8Length (s).trimEnd();

    return s.isEmpty() ? juce::String ("Untitled Preset") : s;
}

juce::File presetFileFor (const juce::File& folder, const juce::String& presetName)
{
    // Built from the folder's path rather than getChildFile, which would take
    // a stem such as "~x" for a path in the home folder.
    return juce::File (folder.getFullPathName() + juce::File::getSeparatorString()
                       + sanitisePresetName (presetName) + presetFileExtension);
}

juce::String presetFileText (const juce::ValueTree& state)
{
    const auto xml = state.createXml();
    if (xml == nullptr)
        return {};

    juce::XmlElement::TextFormat format;
    format.newLineChars = "\n";
    return xml->toString (format);
}

namespace
{
    // A preset is two levels deep; anything much deeper is not one, and the
    // recursive parser is never handed it.
    constexpr int maxElementDepth = 16;
} // namespace

juce::ValueTree readPresetData (const void* data, size_t numBytes, const juce::Identifier& stateType)
{
    if (data == nullptr || numBytes > (size_t) maxPresetFileBytes)
        return {};

    // A byte-order mark is skipped, as when the file is read as text.
    const auto* text = static_cast<const char*> (data);
    if (numBytes >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
    {
        text += 3;
        numBytes -= 3;
    }

    // Parsed from the bytes, so no external document is ever opened; a preset
    // never declares a document type, and one that does is not read.
    const auto xml = veldra::xmlscanner::parseBounded (text, numBytes, maxElementDepth);
    if (xml == nullptr || ! xml->hasTagName (stateType.toString()))
        return {};

    // Each value is read here and written back as plain number text, so JUCE
    // never reads the stored text itself (it would overflow on a long
    // exponent); one that is not a finite number is left out.
    for (auto* child = xml->getFirstChildElement(); child != nullptr;)
    {
        auto* next = child->getNextElement();
        if (child->hasAttribute ("value"))
        {
            if (const auto value = veldra::readFiniteNumber (child->getStringAttribute ("value")))
                child->setAttribute ("value", *value);
            else
                xml->removeChildElement (child, true);
        }
        child = next;
    }

    auto state = juce::ValueTree::fromXml (*xml);
    return state.isValid() ? state : juce::ValueTree();
}

juce::ValueTree readPresetFile (const juce::File& file, const juce::Identifier& stateType)
{
    if (! file.existsAsFile() || file.getSize() > maxPresetFileBytes)
        return {};

    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return {};
    return readPresetData (bytes.getData(), bytes.getSize(), stateType);
}
} // namespace sorrel
