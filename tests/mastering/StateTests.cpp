/*
 * Tests for saving and restoring the processor's state chunk. The chunk is the 4-byte tag "VC2!",
 * a little-endian 32-bit length, UTF-8 XML with one PARAM element per parameter, and a trailing
 * zero byte. The tests check that layout and a round trip of every parameter. They also check that
 * malformed, partial or non-finite chunks leave ordinary parameters alone, and that each restore
 * resets the forced parameters and notifies the host of them in order.
 */
#include "CorvaneTestSupport.h"

#include "CorvaneState.h"

#include <set>

using namespace corvane::test;

namespace
{
juce::MemoryBlock chunkOf (CorvaneAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Builds a chunk in the saved layout around any XML. A non-negative lengthOverride replaces the
// real length field, to produce inconsistent headers.
juce::MemoryBlock wrapXml (const juce::String& xml, int lengthOverride = -1)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.write ("VC2!", 4);
    const auto utf8 = xml.toUTF8();
    const auto length = (int) std::strlen (utf8);
    // MemoryOutputStream::writeInt writes little-endian, the same byte order the layout test
    // decodes.
    out.writeInt (lengthOverride >= 0 ? lengthOverride : length);
    out.write (utf8, (size_t) length);
    out.writeByte (0);
    out.flush();
    return block;
}

// Collects the IDs of parameters that a restore sets to fixed values whatever the chunk holds.
std::set<juce::String> forcedIds (const CorvaneAudioProcessor& processor)
{
    std::set<juce::String> ids;
    for (const auto& forced : corvane::forcedRestoreValues (processor.handles))
        ids.insert (forced.id());
    return ids;
}

// Records the index of every parameter change the processor reports to listeners, in order.
struct ChangeCounter : juce::AudioProcessorListener
{
    std::vector<int> changed;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changed.push_back (index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};
} // namespace

TEST (CorvaneState, ChunkLayout)
{
    CorvaneAudioProcessor processor;
    const auto block = chunkOf (processor);
    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    const auto length = (uint32_t) bytes[4] | ((uint32_t) bytes[5] << 8) | ((uint32_t) bytes[6] << 16) | ((uint32_t) bytes[7] << 24);
    // The length counts only the XML: 4 tag bytes, 4 length bytes and the terminating zero make up
    // the other 9.
    EXPECT_EQ (length, block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const juce::String text (juce::CharPointer_UTF8 ((const char*) bytes + 8), (size_t) length);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS"));
    // The XML is written on a single line with no newlines.
    EXPECT_FALSE (text.containsChar ('\n'));
    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    // Exactly 199 PARAM children with 199 distinct IDs, one per parameter.
    EXPECT_EQ (xml->getNumChildElements(), 199);
    std::set<juce::String> ids;
    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        ids.insert (child->getStringAttribute ("id"));
    }
    EXPECT_EQ (ids.size(), 199u);
}

TEST (CorvaneState, RoundTripKeepsEverythingButTheForcedValues)
{
    CorvaneAudioProcessor source;
    const auto forced = forcedIds (source);
    // A fixed seed makes the random parameter values the same on every run.
    juce::Random random (7);
    std::map<juce::String, float> saved;
    for (auto* parameter : source.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ranged->setValueNotifyingHost (random.nextFloat());
        // Values are recorded in real units, since the comparison below reads them back that way.
        saved[ranged->getParameterID()] = ranged->convertFrom0to1 (ranged->getValue());
    }
    // imageCross1 and limiterGain are forced on restore and come back as 140 and 0; eqB3Gain is
    // not and keeps 4.5.
    setParameter (source, "imageCross1", 500.0f);
    setParameter (source, "limiterGain", 6.0f);
    setParameter (source, "eqB3Gain", 4.5f);
    saved["eqB3Gain"] = 4.5f;

    const auto block = chunkOf (source);
    CorvaneAudioProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_FLOAT_EQ (parameterValue (restored, "imageCross1"), 140.0f);
    EXPECT_FLOAT_EQ (parameterValue (restored, "limiterGain"), 0.0f);
    EXPECT_FLOAT_EQ (parameterValue (restored, "eqB3Gain"), 4.5f);
    for (const auto& f : corvane::forcedRestoreValues (restored.handles))
        EXPECT_FLOAT_EQ (parameterValue (restored, f.id()), f.value) << f.id();
    int kept = 0;
    for (const auto& [id, value] : saved)
    {
        if (forced.count (id) != 0)
            continue;
        // The tolerance is relative 1e-5 plus absolute 1e-5, to allow for text round-off of large
        // and near-zero values.
        EXPECT_NEAR (parameterValue (restored, id), value, std::abs (value) * 1.0e-5f + 1.0e-5f) << id;
        ++kept;
    }
    // 180 of the 199 saved values are not forced and must survive the round trip.
    EXPECT_EQ (kept, 180);
}

TEST (CorvaneState, MalformedChunksChangeNothingButTheForcedValues)
{
    CorvaneAudioProcessor reference;
    const auto good = chunkOf (reference);
    auto wrongMagic = good;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    auto topBitLength = good;
    // Byte 7 is the length's most significant byte, so 0x80 gives a length of at least 2^31.
    static_cast<uint8_t*> (topBitLength.getData())[7] = 0x80;
    auto truncated = good;
    truncated.setSize (good.getSize() / 2);
    // Only the tag and the length field, with no XML.
    juce::MemoryBlock eightBytes (good.getData(), 8);

    struct Case
    {
        const char* name;
        juce::MemoryBlock block;
    };
    const Case cases[] = {
        { "empty", {} },
        { "eight bytes", eightBytes },
        { "wrong magic", wrongMagic },
        { "length zero", wrapXml ("<PARAMETERS/>", 0) },
        { "length with top bit", topBitLength },
        { "truncated", truncated },
        { "not xml", wrapXml ("this is not xml <<<") },
        { "other root", wrapXml ("<OTHER><PARAM id=\"eqB3Gain\" value=\"-7\"/></OTHER>") },
        { "garbage bytes", juce::MemoryBlock ("\xff\xfe\x00\x01garbage", 11) },
        { "deeply nested", wrapXml ("<PARAMETERS>" + juce::String::repeatedString ("<a>", 200000) + juce::String::repeatedString ("</a>", 200000) + "</PARAMETERS>") },
    };

    for (const auto& c : cases)
    {
        CorvaneAudioProcessor processor;
        setParameter (processor, "eqB3Gain", 4.5f);
        setParameter (processor, "imageCross1", 500.0f);
        setParameter (processor, "compIn", 1.0f);
        // Each bad chunk must leave eqB3Gain at 4.5, while the forced imageCross1 and compIn still
        // return to 140 and 0.
        processor.setStateInformation (c.block.getData(), (int) c.block.getSize());
        EXPECT_FLOAT_EQ (parameterValue (processor, "eqB3Gain"), 4.5f) << c.name;
        EXPECT_FLOAT_EQ (parameterValue (processor, "imageCross1"), 140.0f) << c.name;
        EXPECT_FLOAT_EQ (parameterValue (processor, "compIn"), 0.0f) << c.name;
    }
}

TEST (CorvaneState, PartialAndNonFiniteValues)
{
    CorvaneAudioProcessor processor;
    setParameter (processor, "eqB3Gain", 4.5f);
    setParameter (processor, "output", -3.0f);
    setParameter (processor, "input", 2.0f);

    // A chunk that lacks "input" and carries non-finite values for two others.
    const auto chunk = wrapXml ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS>"
                                "<PARAM id=\"eqB3Gain\" value=\"nan\"/><PARAM id=\"output\" value=\"inf\"/>"
                                "<PARAM id=\"ceiling\" value=\"-4\"/><PARAM id=\"noSuchParameter\" value=\"3\"/></PARAMETERS>");
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

    // The NaN and infinity entries set their parameters to 0 instead of storing a non-finite
    // value.
    EXPECT_FLOAT_EQ (parameterValue (processor, "eqB3Gain"), 0.0f);
    EXPECT_FLOAT_EQ (parameterValue (processor, "output"), 0.0f);
    EXPECT_FLOAT_EQ (parameterValue (processor, "ceiling"), -4.0f);
    // input is absent from the chunk and keeps 2, and the unknown ID is ignored.
    EXPECT_FLOAT_EQ (parameterValue (processor, "input"), 2.0f);
    for (auto* parameter : processor.getParameters())
        EXPECT_TRUE (std::isfinite (parameter->getValue()));
}

TEST (CorvaneState, EveryRestoreNotifiesTheHostOfAllForcedValues)
{
    CorvaneAudioProcessor processor;
    ChangeCounter counter;
    processor.addListener (&counter);
    // Even a null, zero-length chunk counts as a restore and triggers the forced-value
    // notifications.
    processor.setStateInformation (nullptr, 0);
    processor.removeListener (&counter);

    std::vector<int> expected;
    const auto& all = processor.getParameters();
    // Maps each forced ID to its parameter index in forcedRestoreValues order. Matching the
    // recorded list exactly means each forced parameter is notified once, in that order, and no
    // other parameter is.
    for (const auto& forced : corvane::forcedRestoreValues (processor.handles))
        for (int i = 0; i < all.size(); ++i)
            if (dynamic_cast<juce::AudioProcessorParameterWithID*> (all[i])->getParameterID() == forced.id())
                expected.push_back (i);
    EXPECT_EQ (counter.changed, expected);
}
