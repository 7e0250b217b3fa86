#include "StateChunk.h"

#include <gtest/gtest.h>

namespace
{
struct TinyProcessor : juce::AudioProcessor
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
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    float gain() const { return parameters.getRawParameterValue ("gain")->load(); }

    juce::AudioProcessorValueTreeState parameters;
};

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
    source.parameters.getParameter ("gain")->setValueNotifyingHost (source.parameters.getParameterRange ("gain").convertTo0to1 (-6.0f));

    juce::MemoryBlock chunk;
    veldra::writeStateChunk (source.parameters, chunk);
    ASSERT_GT (chunk.getSize(), 8u);
    EXPECT_EQ (std::memcmp (chunk.getData(), "VC2!", 4), 0);

    EXPECT_TRUE (veldra::readStateChunk (target.parameters, chunk.getData(), (int) chunk.getSize()));
    EXPECT_FLOAT_EQ (target.gain(), -6.0f);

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
        EXPECT_FALSE (veldra::readStateChunk (target.parameters, c.data, c.size)) << c.what;
        EXPECT_FLOAT_EQ (target.gain(), -6.0f) << c.what;
    }
}

TEST (StateChunk, NonFiniteValuesBecomeDefaultsAndUnknownIdsAreIgnored)
{
    for (const char* value : { "nan", "inf", "-inf", "NaN", "1e999" })
    {
        TinyProcessor p;
        const auto chunk = chunkOf (juce::String ("<PARAMETERS><PARAM id=\"gain\" value=\"") + value + "\"/>"
                                                                                                       "<PARAM id=\"unknown\" value=\"5\"/></PARAMETERS>");
        EXPECT_TRUE (veldra::readStateChunk (p.parameters, chunk.getData(), (int) chunk.getSize()));
        EXPECT_TRUE (std::isfinite (p.gain())) << value;
        EXPECT_FLOAT_EQ (p.gain(), 3.0f) << value;
    }
}

TEST (StateChunk, DeepNestingIsRefusedWithoutParsing)
{
    const auto chunkOfText = [] (const juce::String& text)
    {
        juce::MemoryBlock chunk;
        chunk.append ("VC2!", 4);
        const auto length = (juce::uint32) text.getNumBytesAsUTF8() + 1;
        chunk.append (&length, 4);
        chunk.append (text.toRawUTF8(), length);
        return chunk;
    };

    // Plain deep nesting, and deep nesting behind closing marks hidden in text
    // and attribute values that a depth count alone would take for closes.
    const juce::String nestings[] = {
        "<PARAMETERS>" + juce::String::repeatedString ("<a>", 100000),
        "<PARAMETERS>" + juce::String::repeatedString ("/>", 100000) + juce::String::repeatedString ("<b>", 100000),
        "<PARAMETERS x=\"" + juce::String::repeatedString ("</", 100000) + "\">" + juce::String::repeatedString ("<b>", 100000),
    };
    for (const auto& text : nestings)
    {
        const auto chunk = chunkOfText (text);
        TinyProcessor p;
        EXPECT_TRUE (veldra::isStateChunkNestedTooDeeply (chunk.getData(), (int) chunk.getSize()));
        EXPECT_FALSE (veldra::readStateChunk (p.parameters, chunk.getData(), (int) chunk.getSize()));
    }

    TinyProcessor p;

    juce::MemoryBlock shallow;
    veldra::writeStateChunk (p.parameters, shallow);
    EXPECT_FALSE (veldra::isStateChunkNestedTooDeeply (shallow.getData(), (int) shallow.getSize()));
}

TEST (StateChunk, MissingParametersGoToDefaultsOrKeepTheirValues)
{
    const auto chunk = chunkOf ("<PARAMETERS><PARAM id=\"bypass\" value=\"1\"/></PARAMETERS>");
    for (bool keep : { false, true })
    {
        TinyProcessor p;
        p.parameters.getParameter ("gain")->setValueNotifyingHost (p.parameters.getParameterRange ("gain").convertTo0to1 (-6.0f));
        EXPECT_TRUE (veldra::readStateChunk (p.parameters, chunk.getData(), (int) chunk.getSize(), { .keepParametersMissingFromChunk = keep }));
        EXPECT_FLOAT_EQ (p.gain(), keep ? -6.0f : 3.0f) << keep;
        EXPECT_FLOAT_EQ (p.parameters.getRawParameterValue ("bypass")->load(), 1.0f);
    }
}
