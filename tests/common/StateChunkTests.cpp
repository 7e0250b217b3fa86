/*
 * Tests writing and reading the processor state chunk. A chunk is the tag "VC2!", a 32-bit length
 * and the XML text of the parameter tree, read back into an AudioProcessorValueTreeState. A read
 * must refuse null, empty, truncated, wrongly tagged or foreign chunks and leave every parameter
 * unchanged. It must reset non-finite values to defaults, ignore unknown ids, and refuse deep,
 * malformed or invalid UTF-8 text on a 64 KiB stack. TinyProcessor has gain, with a default of 3,
 * and bypass, and each check reads gain to tell whether anything was restored.
 */
#include "SmallStack.h"
#include "StateChunk.h"
#include "StubProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct TinyProcessor : veldra::test::StubProcessor
{
    TinyProcessor()
        : parameters (*this, nullptr, "PARAMETERS", layout()) {}

    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout l;
        l.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "gain", 1 }, "Gain", -24.0f, 24.0f, 3.0f));
        l.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "bypass", 1 }, "Bypass", false));
        return l;
    }

    const juce::String getName() const override { return "Tiny"; }
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}

    // This returns the value in gain's own range of -24 to 24, not normalised, so the checks
    // compare against -6 and 3 directly.
    float gain() const { return parameters.getRawParameterValue ("gain")->load(); }

    juce::AudioProcessorValueTreeState parameters;
};

// If the text does not parse, the block comes back empty.
juce::MemoryBlock chunkOf (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    if (auto xml = juce::parseXML (xmlText))
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}
}

TEST (StateChunk, RoundTripsAndRefusesForeignChunks)
{
    TinyProcessor source, target;
    // The host-facing setter takes a normalised value, so -6 is first converted through the
    // parameter's range.
    source.parameters.getParameter ("gain")->setValueNotifyingHost (source.parameters.getParameterRange ("gain").convertTo0to1 (-6.0f));

    juce::MemoryBlock chunk;
    veldra::writeStateChunk (source.parameters, chunk);
    // A chunk larger than 8 bytes holds more than the 4-byte tag and the 4-byte length.
    ASSERT_GT (chunk.getSize(), 8u);
    EXPECT_EQ (std::memcmp (chunk.getData(), "VC2!", 4), 0);

    EXPECT_TRUE (veldra::readStateChunk (target.parameters, chunk.getData(), (int) chunk.getSize()));
    EXPECT_FLOAT_EQ (target.gain(), -6.0f);

    // This is a well-formed JUCE chunk whose root is not PARAMETERS.
    const auto wrongRoot = chunkOf ("<OTHER><PARAM id=\"gain\" value=\"12\"/></OTHER>");
    juce::MemoryBlock wrongMagic (chunk);
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    const juce::MemoryBlock truncated (chunk.getData(), chunk.getSize() / 2);

    struct Case
    {
        const char* what;
        const void* data;
        int size;
    };
    const Case cases[] = {
        { "null", nullptr, 0 },
        { "empty", chunk.getData(), 0 },
        { "negative size", chunk.getData(), -5 },
        { "truncated", truncated.getData(), (int) truncated.getSize() },
        { "wrong magic", wrongMagic.getData(), (int) wrongMagic.getSize() },
        { "wrong root", wrongRoot.getData(), (int) wrongRoot.getSize() },
    };
    for (const auto& c : cases)
    {
        // Each refused read must leave gain at the -6 restored above.
        EXPECT_FALSE (veldra::readStateChunk (target.parameters, c.data, c.size)) << c.what;
        EXPECT_FLOAT_EQ (target.gain(), -6.0f) << c.what;
    }
}

TEST (StateChunk, NonFiniteValuesBecomeDefaultsAndUnknownIdsAreIgnored)
{
    for (const char* value : { "nan", "inf", "-inf", "NaN", "1e999", "1e9999999999", "-1e99999999999999999999", "1e-9999999999", "1e-400" })
    {
        TinyProcessor p;
        const auto chunk = chunkOf (juce::String ("<PARAMETERS><PARAM id=\"gain\" value=\"") + value + "\"/>"
                                                                                                       "<PARAM id=\"unknown\" value=\"5\"/></PARAMETERS>");
        EXPECT_TRUE (veldra::readStateChunk (p.parameters, chunk.getData(), (int) chunk.getSize()));
        EXPECT_TRUE (std::isfinite (p.gain())) << value;
        // Every spelling must leave gain at its default of 3 while the read as a whole succeeds:
        // not-a-number, infinities, exponents too large for float, and the two exponents small
        // enough to underflow. The unknown id beside it changes nothing.
        EXPECT_FLOAT_EQ (p.gain(), 3.0f) << value;
    }
}

namespace
{
// A chunk holding exactly these bytes as its XML text, with the zero byte
// and length that JUCE's writer puts around them.
juce::MemoryBlock chunkOfBytes (const juce::String& text)
{
    juce::MemoryBlock chunk;
    chunk.append ("VC2!", 4);
    // The length counts UTF-8 bytes, not characters, and is appended in the machine's own byte
    // order.
    const auto length = (juce::uint32) text.getNumBytesAsUTF8();
    chunk.append (&length, 4);
    chunk.append (text.toRawUTF8(), length);
    chunk.append ("", 1);
    return chunk;
}

juce::String nested (int levels, const juce::String& open, const juce::String& close = {})
{
    // The levels opening tags are followed by the same number of closing tags. With close left
    // empty, every opened tag stays open.
    return "<PARAMETERS>" + juce::String::repeatedString (open, levels) + juce::String::repeatedString (close, levels) + "</PARAMETERS>";
}

// Reads the chunk on a 64 KiB stack, as a host's worker thread may.
bool readOnSmallStack (TinyProcessor& p, const juce::MemoryBlock& chunk)
{
    bool read = false;
    veldra::test::runOnSmallStack ([&]
                                   { read = veldra::readStateChunk (p.parameters, chunk.getData(), (int) chunk.getSize()); });
    return read;
}

// Each well-formed case must restore this value.
const juce::String gainMinusSix = "<PARAM id=\"gain\" value=\"-6\"/>";
}

TEST (StateChunk, WellFormedChunksReadWhole)
{
    // Each restores gain -6 whatever else the chunk holds.
    const juce::String cases[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS>" + gainMinusSix + "</PARAMETERS>",
        "<PARAMETERS>" + juce::String::repeatedString ("<PARAM id=\"unknown\" value=\"1\"/>", 1100) + gainMinusSix + "</PARAMETERS>",
        "<PARAMETERS>" + juce::String::repeatedString ("<x>", 63) + juce::String::repeatedString ("</x>", 63) + gainMinusSix + "</PARAMETERS>",
        "<!-- <?x?> </a> --><PARAMETERS><!-- </PARAMETERS> --><![CDATA[</PARAMETERS><?x?>]]>" + gainMinusSix + "text &amp; &#x41; &#66;</PARAMETERS>",
        "<PARAMETERS><PARAM id='gain' note='/> \" -->' value='-6'/><PARAM id=\"x\" note=\"' ]]> ?> &lt;\"/></PARAMETERS>",
        "<PARAMETERS>\n  <PARAM id = \"gain\"\tvalue=\"&#x2D;6\"/>\r\n</PARAMETERS>\n<!-- after -->\n",
        "<PARAMETERS><PARAM id=\"gain\" value=\" -6.000000000000000000000000000000000000000001abc\"/></PARAMETERS>",
        "<PARAMETERS><PARAM id=\"gain\" value=\"-0.6e0000000000000001\"/><PARAM id=\"x\" value=\"1e9999999999\"/></PARAMETERS>",
        juce::String (juce::CharPointer_UTF8 ("<PARAMETERS note=\"caf\xc3\xa9 \xf0\x9f\x8e\xb5\">")) + gainMinusSix + "</PARAMETERS>",
    };
    for (const auto& text : cases)
    {
        const auto chunk = chunkOfBytes (text);
        TinyProcessor p;
        EXPECT_TRUE (readOnSmallStack (p, chunk)) << text.substring (0, 100);
        EXPECT_FLOAT_EQ (p.gain(), -6.0f) << text.substring (0, 100);
    }
}

TEST (StateChunk, HostileChunksAreRefusedOrReadSafely)
{
    // Every case is read on a 64 KiB stack, as a host's worker thread may;
    // none may crash or hang, and none may restore anything.
    const auto hiddenMarks = { "/>", "\"", "'", "]]>", "-->", "?>", "</" };
    std::vector<juce::String> cases;
    // WellFormedChunksReadWhole reads 63 nested elements inside the root, while 64 here must be
    // refused.
    for (int levels : { 64, 1000, 100000 })
    {
        cases.push_back (nested (levels, "<a>", "</a>"));
        for (const juce::String mark : hiddenMarks)
        {
            // A double-quote mark is wrapped in single quotes so it stays inside the attribute
            // value.
            const juce::String quote = mark == "\"" ? "'" : "\"";
            cases.push_back (nested (levels, "<a v=" + quote + mark + quote + ">", "</a>"));
            cases.push_back (nested (levels, "<!--" + mark + "--><a>"));
            // Inside CDATA, "]]>" is cut to "]]" because the section's real end follows it.
            cases.push_back (nested (levels, "<a><![CDATA[" + mark.replace ("]]>", "]]") + "]]>"));
        }
    }
    // Closing marks in a comment, then deep nesting that they must not offset.
    cases.push_back ("<PARAMETERS><!--" + juce::String::repeatedString ("</", 45000) + "-->" + juce::String::repeatedString ("<a>", 45000));
    cases.push_back ("<PARAMETERS x=\"" + juce::String::repeatedString ("</", 100000) + "\">" + juce::String::repeatedString ("<b>", 100000));
    cases.push_back ("<PARAMETERS>" + juce::String::repeatedString ("/>", 100000) + juce::String::repeatedString ("<b>", 100000));

    // A processing instruction followed by text would make JUCE's parser loop for ever.
    for (const char* text : {
             "<PARAMETERS><?x?>b</PARAMETERS>",
             "<PARAMETERS><?x?></PARAMETERS>",
             "<?x?><PARAMETERS/>",
             " <?xml version=\"1.0\"?><PARAMETERS/>",
             "<PARAMETERS/><?x?>",
             "<PARAMETERS><PARAM id=\"gain\" value=\"-6\" <?x?>/></PARAMETERS>",
             // Declarations, entities JUCE would expand into elements, malformed references.
             "<!DOCTYPE PARAMETERS [<!ENTITY e \"<PARAM id='gain' value='-6'/>\">]><PARAMETERS>&e;</PARAMETERS>",
             "<PARAMETERS>&<PARAM id='gain' value='-6'/>;</PARAMETERS>",
             "<PARAMETERS><PARAM id=\"gain\" value=\"&e;\"/></PARAMETERS>",
             "<PARAMETERS>&#0;</PARAMETERS>",
             "<PARAMETERS>&#xD800;</PARAMETERS>",
             "<PARAMETERS>&#x110000;</PARAMETERS>",
             "<PARAMETERS>&#xFFFFFFFFF;</PARAMETERS>",
             "<PARAMETERS>&#x41</PARAMETERS>",
             "<PARAMETERS>&amp</PARAMETERS>",
             // Markup JUCE's parser reads otherwise than the XML rules do.
             "<PARAMETERS><PARAM id=gain value=-6/></PARAMETERS>",
             // A second value would go unchecked and replace the first when written back.
             "<PARAMETERS><PARAM id=\"gain\" value=\"0\" value=\"-6\"/></PARAMETERS>",
             "<PARAMETERS>< PARAM id=\"gain\" value=\"-6\"/></PARAMETERS>",
             "<PARAMETERS><PARAM <!-- c --> id=\"gain\" value=\"-6\"/></PARAMETERS>",
             "<PARAMETERS><PARAM id=\"gain\" value=\"-6\"/></",
             "<PARAMETERS><!-- unclosed <PARAM id=\"gain\" value=\"-6\"/></PARAMETERS>",
             "<PARAMETERS><![CDATA[ unclosed </PARAMETERS>",
             "<PARAMETERS><PARAM id=\"gain\" value=\"-6/></PARAMETERS>",
             "text<PARAMETERS><PARAM id=\"gain\" value=\"-6\"/></PARAMETERS>",
             "<PARAMETERS><PARAM id=\"gain\" value=\"-6\"/>",
         })
        cases.push_back (text);

    for (const auto& text : cases)
    {
        const auto chunk = chunkOfBytes (text);
        TinyProcessor p;
        // Each hostile chunk must be refused, and gain must keep its default of 3.
        EXPECT_FALSE (readOnSmallStack (p, chunk)) << text.substring (0, 100);
        EXPECT_FLOAT_EQ (p.gain(), 3.0f) << text.substring (0, 100);
    }
}

TEST (StateChunk, BytesThatAreNotValidUtf8AreRefused)
{
    // The 22-byte chunk: header, then XML text whose last character is a lone
    // lead byte 0xFF, which JUCE's UTF-8 reader steps over the end to finish.
    const unsigned char lastByteFF[] = { 'V', 'C', '2', '!', 14, 0, 0, 0, '<', 'P', 'A', 'R', 'A', 'M', 'E', 'T', 'E', 'R', 'S', '>', 'x', 0xff };
    ASSERT_EQ (sizeof (lastByteFF), 22u);

    const auto withBytes = [] (std::initializer_list<unsigned char> bad)
    {
        juce::MemoryBlock chunk;
        const juce::String before = "<PARAMETERS><PARAM id=\"gain\" value=\"-6\" n=\"";
        const juce::String after = "\"/></PARAMETERS>";
        // The before and after texts are ASCII, so their character counts equal their byte counts.
        const auto length = (juce::uint32) (before.length() + (int) bad.size() + after.length());
        chunk.append ("VC2!", 4);
        chunk.append (&length, 4);
        chunk.append (before.toRawUTF8(), (size_t) before.length());
        for (auto b : bad)
            chunk.append (&b, 1);
        chunk.append (after.toRawUTF8(), (size_t) after.length());
        return chunk;
    };
    const juce::MemoryBlock cases[] = {
        juce::MemoryBlock (lastByteFF, sizeof (lastByteFF)),
        withBytes ({ 0xff }),
        withBytes ({ 0xfe }),
        withBytes ({ 0x80 }), // a continuation byte alone
        withBytes ({ 0xc3 }), // a lead byte without its continuation
        withBytes ({ 0xc0, 0xaf }), // an overlong form of '/'
        withBytes ({ 0xe0, 0x80, 0xaf }), // and another
        withBytes ({ 0xed, 0xa0, 0x80 }), // a surrogate
        withBytes ({ 0xf4, 0x90, 0x80, 0x80 }), // above U+10FFFF
        withBytes ({ 0xf8, 0x88, 0x80, 0x80 }),
        withBytes ({ 0xf0, 0x9f, 0x8e }), // a four-byte form cut short
    };
    for (const auto& chunk : cases)
    {
        TinyProcessor p;
        // The bytes are unprintable, so the failing chunk is shown in base64.
        EXPECT_FALSE (readOnSmallStack (p, chunk)) << chunk.toBase64Encoding();
        EXPECT_FLOAT_EQ (p.gain(), 3.0f);
    }

    // The same text with a valid four-byte character reads.
    TinyProcessor p;
    const auto good = withBytes ({ 0xf0, 0x9f, 0x8e, 0xb5 });
    // A well-formed four-byte character in the same place reads, and the value after it is
    // restored.
    EXPECT_TRUE (veldra::readStateChunk (p.parameters, good.getData(), (int) good.getSize()));
    EXPECT_FLOAT_EQ (p.gain(), -6.0f);
}

TEST (StateChunk, MissingParametersGoToDefaultsOrKeepTheirValues)
{
    // The chunk names only bypass, so how gain ends up depends on keepParametersMissingFromChunk.
    const auto chunk = chunkOf ("<PARAMETERS><PARAM id=\"bypass\" value=\"1\"/></PARAMETERS>");
    for (bool keep : { false, true })
    {
        TinyProcessor p;
        p.parameters.getParameter ("gain")->setValueNotifyingHost (p.parameters.getParameterRange ("gain").convertTo0to1 (-6.0f));
        EXPECT_TRUE (veldra::readStateChunk (p.parameters, chunk.getData(), (int) chunk.getSize(), { .keepParametersMissingFromChunk = keep }));
        // When keep is false, gain goes back to its default of 3. When it is true, gain keeps the
        // -6 set just before, and bypass is restored to 1 either way.
        EXPECT_FLOAT_EQ (p.gain(), keep ? -6.0f : 3.0f) << keep;
        EXPECT_FLOAT_EQ (p.parameters.getRawParameterValue ("bypass")->load(), 1.0f);
    }
}
