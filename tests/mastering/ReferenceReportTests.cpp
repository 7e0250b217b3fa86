/*
 * Tests the text side of reference matching: the number and phrase formatters, their independence
 * from the global C++ locale, and the short panel text and the long report in four states (no
 * reference, a load error, a loaded reference without a pass, and a completed pass). A fixture
 * owns a CorvaneAudioProcessor. Its parameter handles are looked up by id to build
 * ParameterSnapshot entries and are passed to corvane::referenceReport. TrackAnalysis values are
 * filled in directly, and whatCorvaneDid cuts one report section out for line-by-line checks.
 */
#include "AnalysisTestSupport.h"

#include "CorvaneAudioProcessor.h"
#include "ReferenceReport.h"

#include <locale>
#include <map>

using namespace corvane;

namespace
{
TrackAnalysis analysis (const char* name, float loudness, float peak, float dynamics, float low, float mid, float high, float width, float correlation)
{
    TrackAnalysis a;
    a.valid = true;
    a.name = name;
    a.loudnessLufs = loudness;
    a.peakDb = peak;
    a.dynamicsDb = dynamics;
    // RMS is derived as peak minus crest, so dynamicsDb = peakDb − rmsDb holds as it does for
    // measured tracks.
    a.rmsDb = peak - dynamics;
    a.lowDb = low;
    a.midDb = mid;
    a.highDb = high;
    a.widthPercent = width;
    a.correlation = correlation;
    return a;
}

// The lines of the report from "WHAT CORVANE DID" up to the next empty line.
juce::StringArray whatCorvaneDid (const juce::String& report)
{
    juce::StringArray lines;
    lines.addTokens (report, "\n", {});
    // If the heading is missing, indexOf gives −1. The start of 0 then fails the i > 0 test and
    // the section comes back empty.
    const int start = lines.indexOf ("WHAT CORVANE DID");
    juce::StringArray section;
    // Stops at the first empty line, which ends the section in the report.
    for (int i = start + 1; i > 0 && i < lines.size() && lines[i].isNotEmpty(); ++i)
        section.add (lines[i]);
    return section;
}

// A numpunct facet with a comma decimal point, dot thousands separator and groups of three. Under
// it, stream output of 1234.5 would read "1.234,5".
struct CommaDecimalPoint : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};
} // namespace

// The snapshots of these tests hold the handles of one processor.
class CorvaneReferenceReport : public ::testing::Test
{
protected:
    struct Value
    {
        const char* id;
        float value;
    };

    // Maps each handle's id to its address, then pairs each requested id with its value. An
    // unknown id makes std::map::at throw std::out_of_range, which fails the test.
    ParameterSnapshot snapshot (std::initializer_list<Value> values) const
    {
        std::map<juce::String, const params::ParameterAccess*> byId;
        processor.handles.forEach ([&byId] (const params::ParameterAccess& parameter)
                                   { byId[parameter.id()] = &parameter; });
        ParameterSnapshot entries;
        for (const auto& v : values)
            entries.push_back ({ byId.at (v.id), v.value });
        return entries;
    }

    // A pass that found the master 6 dB quieter than the reference.
    ReferenceReportInputs analysedInputs() const
    {
        ReferenceReportInputs in;
        // The reference's values: −9 LUFS, −0.3 dB peak, 9.2 dB crest, bands −18/−15/−22 dB, 40 %
        // width and 0.6 correlation.
        in.reference = analysis ("Ref Track", -9.0f, -0.3f, 9.2f, -18.0f, -15.0f, -22.0f, 40.0f, 0.6f);
        in.autoMasterApplied = true;
        in.autoMasterReference = in.reference;
        // The master is 6 dB quieter. Shifting its bands by that gap gives low −19 against −18
        // (−1.0), mid −15 against −15 (matched), and high −21.5 against −22 (+0.5). These are the
        // tone gaps the panel shows.
        in.autoMasterMaster = analysis ("Current Master", -15.0f, -3.0f, 12.5f, -25.0f, -21.0f, -27.5f, 28.0f, 0.87f);
        // Only two parameters are recorded before the pass.
        in.before = snapshot ({ { "limiterGain", 0.0f }, { "ceiling", 0.0f } });
        // The report rounds these values: 1.76 becomes 1.8 %, −0.288 becomes −0.3 dB and −0.66
        // becomes −0.7. The limiter timings print in full because they go through the zero-decimal
        // shortest form.
        in.after = snapshot ({ { "limiterGain", 3.2f }, { "ceiling", -1.0f }, { "limiterLookahead", 0.871f }, { "limiterAttack", 124.847f }, { "limiterRelease", 413.0f }, { "compIn", 1.0f }, { "compMix", 13.4f }, { "compRange", 2.5f }, { "satB1Drive", 1.76f }, { "satB2Drive", 4.64f }, { "satB3Drive", 2.22f }, { "satOutput", -0.288f }, { "imageB1Width", -0.66f }, { "imageB2Width", 6.08f }, { "imageB3Width", 9.46f }, { "imageB4Width", 7.42f }, { "imageStereoize", 3.96f } });
        return in;
    }

    juce::String referenceReport (const ReferenceReportInputs& in) const
    {
        return corvane::referenceReport (in, processor.handles);
    }

    // Built once per test. Every snapshot points into its handles, so a snapshot must not outlive
    // the fixture.
    CorvaneAudioProcessor processor;
};

TEST_F (CorvaneReferenceReport, NumberAndPhraseFormatters)
{
    struct Number
    {
        float value;
        int decimals;
        const char* text;
    };
    // With zero decimals, the shortest form is printed, up to six significant digits (1234567
    // becomes 1.23457e+06). With one or more decimals, the digits are fixed, and −0.04 keeps its
    // minus sign.
    for (auto c : { Number { 100.0f, 0, "100" }, Number { 87.25f, 0, "87.25" }, Number { 0.5f, 0, "0.5" }, Number { 1234567.0f, 0, "1.23457e+06" }, Number { -14.0f, 1, "-14.0" }, Number { 0.87f, 2, "0.87" }, Number { 0.18f, 3, "0.180" }, Number { -0.04f, 1, "-0.0" } })
        EXPECT_EQ (formatNumber (c.value, c.decimals), c.text) << c.value << " with " << c.decimals;

    struct Phrase
    {
        juce::String actual;
        const char* expected;
    };
    // gapPhrase reads "close" below 0.5 in either direction. From 0.5 up it prints the size with a
    // plus sign, using the first word for a negative gap and the second for a positive one.
    // widthPhrase reads −3.9 as close. tonePhrase treats 0.3 as matched but prints 0.4.
    for (const auto& c : { Phrase { formatSignedDb (0.0f), "+0.0 dB" }, Phrase { formatSignedDb (-0.04f), "-0.0 dB" }, Phrase { formatSignedDb (-3.2f), "-3.2 dB" }, Phrase { formatSignedDb (6.0f), "+6.0 dB" }, Phrase { gapPhrase (0.49f, "quieter", "louder"), "close" }, Phrase { gapPhrase (-0.49f, "quieter", "louder"), "close" }, Phrase { gapPhrase (-0.5f, "quieter", "louder"), "+0.5 dB quieter" }, Phrase { gapPhrase (-2.07f, "quieter", "louder"), "+2.1 dB quieter" }, Phrase { gapPhrase (3.0f, "lower", "higher"), "+3.0 dB higher" }, Phrase { widthPhrase (-3.9f), "close" }, Phrase { widthPhrase (-12.0f), "12% narrower" }, Phrase { widthPhrase (12.0f), "12% wider" }, Phrase { widthPhrase (87.25f), "87.25% wider" }, Phrase { tonePhrase (0.3f, " dB"), "matched" }, Phrase { tonePhrase (-0.4f, " dB"), "-0.4 dB" }, Phrase { tonePhrase (6.0f, "%"), "+6.0%" }, Phrase { tonePhrase (0.0f, "%"), "matched" } })
        EXPECT_EQ (c.actual, c.expected);
}

TEST_F (CorvaneReferenceReport, NumbersUseThePointWhateverTheProcessLocale)
{
    // Installs the comma facet globally and keeps the previous locale, so it can be restored
    // before the check runs.
    const auto previous = std::locale::global (std::locale (std::locale::classic(), new CommaDecimalPoint));
    const auto text = formatNumber (1234.5f, 1) + " " + formatNumber (87.25f, 0) + " " + formatSignedDb (-3.25f);
    std::locale::global (previous);
    // The expected text has no grouping separator and a point as the decimal mark. −3.25 is
    // expected to print as −3.2.
    EXPECT_EQ (text, "1234.5 87.25 -3.2 dB");
}

TEST_F (CorvaneReferenceReport, NoReferenceShowsTheDropHintOrTheLastError)
{
    ReferenceReportInputs in;
    const juce::String hint = "Drop a mastered reference track here.\nCORVANE compares loudness, tone, dynamics, width and mono safety.";
    EXPECT_EQ (referencePanelText (in), hint);
    EXPECT_EQ (referenceReport (in), hint);

    // With an error text set, both texts show the error followed by a drop line naming the
    // accepted formats.
    in.referenceError = "Reference file not found.";
    const juce::String failed = "Reference file not found.\nDrop a mastered WAV/AIFF/FLAC here, then play your master.";
    EXPECT_EQ (referencePanelText (in), failed);
    EXPECT_EQ (referenceReport (in), failed);

    // A stored pass does not matter without a loaded reference.
    auto stale = analysedInputs();
    // Clearing the reference makes it invalid, so the stored pass is ignored and the hint returns.
    stale.reference = {};
    EXPECT_EQ (referencePanelText (stale), hint);
}

TEST_F (CorvaneReferenceReport, LoadedReferenceWithoutAPass)
{
    ReferenceReportInputs in;
    // −8.26 LUFS is expected to round to −8.3 in both texts.
    in.reference = analysis ("Club Ref", -8.26f, -0.4f, 7.6f, -18.0f, -15.0f, -20.0f, 35.5f, 0.72f);
    const juce::String panel = "REFERENCE LOADED  |  Club Ref\n"
                               "Ref -8.3 LUFS   Peak -0.4 dB   Width 35.5%   Corr 0.72\n"
                               "Play the loudest/drop section, then press AUTO-MASTER.";
    const juce::String report = "CORVANE REFERENCE REPORT\n\n"
                                "Reference loaded, but AUTO-MASTER has not locked an analysis yet.\n"
                                "Play the loudest/drop section of your track, then press AUTO-MASTER.\n\n"
                                "REFERENCE TRACK\nClub Ref\nLoudness: -8.3 LUFS\n"
                                "Peak: -0.4 dB   Dynamics: +7.6 dB crest\n"
                                "Width: 35.5%   Correlation: 0.72\n";
    EXPECT_EQ (referencePanelText (in), panel);
    EXPECT_EQ (referenceReport (in), report);

    // A pass that was not matched (silent master), or was made for another
    // reference, leaves the texts in this state.
    auto silentPass = analysedInputs();
    // With the same reference but autoMasterApplied false, the pass counts as not done.
    silentPass.reference = in.reference;
    silentPass.autoMasterReference = in.reference;
    silentPass.autoMasterApplied = false;
    // Here the stored pass belongs to "Ref Track" while "Club Ref" is loaded.
    auto otherReference = analysedInputs();
    otherReference.reference = in.reference;
    auto invalidStored = otherReference;
    // A default analysis with a matching name still counts as no pass, so matching names alone is
    // not enough.
    invalidStored.autoMasterReference = {};
    invalidStored.autoMasterReference.name = "Club Ref";
    for (const auto& c : { silentPass, otherReference, invalidStored })
    {
        EXPECT_EQ (referencePanelText (c), panel);
        EXPECT_EQ (referenceReport (c), report);
    }

    // Without a loudness reading the RMS level stands in.
    in.reference.loudnessLufs = -95.0f;
    // −95 LUFS counts as no loudness reading. The RMS, −0.4 − 7.6 = −8.0 dB, is shown instead.
    EXPECT_TRUE (referencePanelText (in).contains ("Ref -8.0 LUFS"));
}

TEST_F (CorvaneReferenceReport, AnalysedPassIsExplained)
{
    const auto in = analysedInputs();
    // The before-pass gaps come from autoMasterMaster against the reference: 6 dB quieter, 28 %
    // against 40 % width, and the level-normalised band gaps.
    EXPECT_EQ (referencePanelText (in), "AUTO-MASTER ANALYSED  |  Ref Track\n"
                                        "Before: Loudness -6.0 dB   Width -12.0%   Tone L/M/H -1.0 dB / matched / +0.5 dB\n"
                                        "Safe mastering moves applied. Click for the full plain-English report.");

    // fromUTF8 keeps the em dash's three bytes as one character. The peak gap is −0.3 − (−3.0) =
    // 2.7, the crest gap is 12.5 − 9.2 = 3.3, and the correlation gap is 0.87 − 0.60 = 0.27.
    const juce::String expected = juce::String::fromUTF8 (
        "CORVANE REFERENCE REPORT\n"
        "\n"
        "This report is a snapshot of the section that was playing when AUTO-MASTER was pressed.\n"
        "It is not a live score and it will not keep changing as the song plays.\n"
        "\n"
        "REFERENCE\n"
        "Ref Track\n"
        "Loudness: -9.0 LUFS   Peak: -0.3 dB   Dynamics: +9.2 dB crest\n"
        "Width: 40%   Correlation: 0.60\n"
        "\n"
        "YOUR TRACK BEFORE AUTO-MASTER\n"
        "Loudness: -15.0 LUFS  (+6.0 dB quieter than the reference)\n"
        "Peak: -3.0 dB  (+2.7 dB lower peak)\n"
        "Dynamics: +12.5 dB crest  (+3.3 dB more dynamic)\n"
        "Width: 28%  (12% narrower)\n"
        "Correlation: 0.87  (+0.27 from reference)\n"
        "\n"
        "TONAL BALANCE GAP\n"
        "Low: +1.0 dB lighter   Mid: close   High: +0.5 dB brighter\n"
        "These tone gaps are level-normalised, so they ignore the overall loudness difference.\n"
        "\n"
        "WHAT CORVANE DID\n"
        "Loudness: raised the limiter by +3.2 dB and set the ceiling to -1.0 dB.\n"
        "It did not add the full +6.0 dB in one move because that would risk clipping, pumping or distortion.\n"
        "Limiter timing: Lookahead 0.871 ms, Attack 124.847 ms, Release 413 ms.\n"
        "Compression: light glue only \xe2\x80\x94 Range 2.5 dB, Mix 13.4%.\n"
        "Saturation: Bass 1.8%, Mid 4.6%, High 2.2%, Output -0.3 dB.\n"
        "Imaging: width bands set to -0.7 / 6.1 / 9.5 / 7.4, Stereoize 4.0%.\n"
        "\n"
        "NEXT CHECK\n"
        "Play the same loudest/drop section again and watch the limiter LUFS/GR.\n"
        "If it is still miles quieter, raise INPUT or the premaster level slightly and press AUTO-MASTER again.\n"
        "If the limiter GR starts living above 4-5 dB, back off gain and fix the mix before chasing more volume.");
    const auto report = referenceReport (in);
    EXPECT_EQ (report, expected);

    // The dash is stored as UTF-8.
    const auto utf8 = report.toStdString();
    // Converting back to std::string must give the same UTF-8 byte sequence for the dash.
    EXPECT_NE (utf8.find ("only \xe2\x80\x94 Range"), std::string::npos);
}

TEST_F (CorvaneReferenceReport, WhatCorvaneDidFollowsTheLoudnessGapAndTheSettings)
{
    struct Case
    {
        float referenceLoudness, masterLoudness;
        float limiterAfter;
        float compIn, compMix;
        std::vector<juce::String> lines;
    };
    // Each case sets the reference and master loudness, the limiter gain after the pass, and the
    // compressor switch and mix.
    const juce::String close = "Loudness: already close, so limiter movement was kept small.";
    const juce::String louder = "Loudness: your track was already louder than the reference, so limiting was kept conservative.";
    const juce::String glue = juce::String::fromUTF8 ("Compression: light glue only \xe2\x80\x94 Range 2.5 dB, Mix 13.4%.");
    const juce::String leftOut = "Compression: left mostly out because the analysed section did not need more squeeze.";

    // A gap of 0.8 dB in either direction is expected to read as close, while 0.81 dB gets the
    // louder or raised line. A zero compIn or a zero compMix is expected to give the left-out
    // compression line.
    const std::vector<Case> cases = {
        { -9.0f, -15.0f, 4.5f, 1, 13.4f, { "Loudness: raised the limiter by +4.5 dB and set the ceiling to -1.0 dB.", glue } },
        { 0.0f, -0.8f, 0.5f, 1, 13.4f, { close, glue } },
        { 0.0f, 0.8f, 0.0f, 1, 13.4f, { close, glue } },
        { -9.0f, -8.19f, 0.0f, 1, 13.4f, { louder, glue } },
        { -9.0f, -9.81f, 0.0f, 1, 13.4f, { "Loudness: raised the limiter by +0.0 dB and set the ceiling to -1.0 dB.", glue } },
        { -9.0f, -9.0f, 0.0f, 0, 13.4f, { close, leftOut } },
        { -9.0f, -9.0f, 0.0f, 1, 0.0f, { close, leftOut } },
    };

    for (const auto& c : cases)
    {
        auto in = analysedInputs();
        // Only the stored pass is changed. The loaded reference stays at −9 LUFS.
        in.autoMasterMaster.loudnessLufs = c.masterLoudness;
        in.autoMasterReference.loudnessLufs = c.referenceLoudness;
        for (auto& entry : in.after)
        {
            if (entry.id() == "limiterGain")
                entry.value = c.limiterAfter;
            if (entry.id() == "compIn")
                entry.value = c.compIn;
            if (entry.id() == "compMix")
                entry.value = c.compMix;
        }
        const auto section = whatCorvaneDid (referenceReport (in));
        // The ASSERT ends the case before indexing if the section is short. Index 2 is where the
        // compression line is expected, one line after the loudness line.
        ASSERT_EQ (section.size(), (int) c.lines.size() + 3) << c.masterLoudness;
        EXPECT_EQ (section[0], c.lines[0]) << c.masterLoudness;
        EXPECT_EQ (section[2], c.lines[1]) << c.masterLoudness;
    }
}
