/*
 * Turns reference and master analyses into the reference panel's short status and the long
 * plain-English report. referenceTextState picks one of three states from whether a reference is
 * loaded and whether the last AUTO-MASTER pass used that same reference, and both text builders
 * branch on it. In the analysed state gapsOf works out the master-minus-reference differences
 * once, the phrase helpers turn each one into words using fixed thresholds, and the report reads
 * the parameter snapshots taken around the pass to describe the moves.
 */
#include "ReferenceReport.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace corvane
{
juce::String formatNumber (float value, int decimals)
{
    std::ostringstream stream;
    // The classic locale keeps "." as the decimal point and adds no digit grouping, so 1234.5
    // never prints as "1.234,5".
    stream.imbue (std::locale::classic());
    // With no decimals the stream keeps its default general form at precision 6, so 12.4f with 0
    // decimals prints "12.4", not "12", and 1234567 prints "1.23457e+06".
    if (decimals > 0)
    {
        stream.setf (std::ios_base::fixed);
        stream.precision ((std::streamsize) decimals);
    }
    stream << (double) value;
    return juce::String (stream.str());
}

juce::String formatSignedDb (float value)
{
    // The sign test is on the value, so 2 gives "+2.0 dB" and -1.5 gives "-1.5 dB", with the minus
    // coming from formatNumber.
    return (value >= 0.0f ? "+" : "") + formatNumber (value, 1) + " dB";
}

juce::String gapPhrase (float gap, const juce::String& wordBelow, const juce::String& wordAbove)
{
    // The size is passed to formatSignedDb as a magnitude, so it always reads with a "+" and the
    // word tells the side: a gap of -2.3 with "quieter"/"louder" gives "+2.3 dB quieter", while
    // -0.4 gives "close".
    if (std::abs (gap) < 0.5f)
        return "close";
    return formatSignedDb (std::abs (gap)) + " " + (gap < 0.0f ? wordBelow : wordAbove);
}

juce::String widthPhrase (float gap)
{
    // formatNumber with 0 decimals uses the general form, so a gap of -7.25 reads "7.25% narrower"
    // and 3.9 reads "close".
    if (std::abs (gap) < 4.0f)
        return "close";
    return formatNumber (std::abs (gap), 0) + "% " + (gap < 0.0f ? "narrower" : "wider");
}

juce::String tonePhrase (float gap, const juce::String& unit)
{
    // The unit is appended as given, which is why callers pass " dB" with a space and "%" without:
    // -1.2 with " dB" gives "-1.2 dB", and 0.3 gives "matched".
    if (std::abs (gap) < 0.35f)
        return "matched";
    return (gap >= 0.0f ? "+" : "") + formatNumber (gap, 1) + unit;
}

ReferenceTextState referenceTextState (const TrackAnalysis& reference, bool autoMasterApplied, const TrackAnalysis& autoMasterReference)
{
    // An invalid loaded reference wins over any earlier pass, so the analysed texts appear only
    // while a valid reference is loaded.
    if (! reference.valid)
        return ReferenceTextState::noReference;
    // A pass counts only if its reference is valid and has the same name as the one loaded now;
    // loading a different file drops back to referenceLoaded even though the old pass's analyses
    // are still in the inputs. Only the names are compared.
    if (! autoMasterApplied || ! autoMasterReference.valid || autoMasterReference.name != reference.name)
        return ReferenceTextState::referenceLoaded;
    return ReferenceTextState::analysed;
}

namespace
{
    juce::String noReferenceText (const juce::String& error)
    {
        // With no error the text invites a drop; otherwise the error leads and a hint follows on
        // the next line.
        if (error.isEmpty())
            return "Drop a mastered reference track here.\nCORVANE compares loudness, tone, dynamics, width and mono safety.";
        return error + "\nDrop a mastered WAV/AIFF/FLAC here, then play your master.";
    }

    // The differences between the stored master and reference of the last pass.
    struct Gaps
    {
        // Apart from the two levels, every field is master minus reference, so a positive value
        // means the master is louder, higher, more dynamic, wider or brighter than the reference.
        float refLevel, masterLevel, loudness, peak, dynamics, width, correlation, low, mid, high;
    };

    Gaps gapsOf (const TrackAnalysis& reference, const TrackAnalysis& master)
    {
        Gaps g;
        g.refLevel = loudnessOrRms (reference);
        g.masterLevel = loudnessOrRms (master);
        g.loudness = g.masterLevel - g.refLevel;
        g.peak = master.peakDb - reference.peakDb;
        g.dynamics = master.dynamicsDb - reference.dynamicsDb;
        g.width = master.widthPercent - reference.widthPercent;
        g.correlation = master.correlation - reference.correlation;
        // The band gaps subtract the overall loudness gap so they show balance only: master low
        // -10 dB, reference low -8 dB and a loudness gap of -3 dB give -10 + 8 + 3 = +1 dB,
        // "heavier", although the band itself is 2 dB lower.
        g.low = master.lowDb - reference.lowDb - g.loudness;
        g.mid = master.midDb - reference.midDb - g.loudness;
        g.high = master.highDb - reference.highDb - g.loudness;
        return g;
    }
} // namespace

juce::String referencePanelText (const ReferenceReportInputs& in)
{
    // noReference and referenceLoaded read in.reference; only the analysed state reads the stored
    // analyses of the last pass.
    switch (referenceTextState (in.reference, in.autoMasterApplied, in.autoMasterReference))
    {
        case ReferenceTextState::noReference:
            return noReferenceText (in.referenceError);

        case ReferenceTextState::referenceLoaded:
        {
            const auto& r = in.reference;
            return "REFERENCE LOADED  |  " + r.name + "\n"
                   + "Ref " + formatNumber (loudnessOrRms (r), 1) + " LUFS" + "   Peak " + formatSignedDb (r.peakDb)
                   + "   Width " + formatNumber (r.widthPercent, 0) + "%" + "   Corr " + formatNumber (r.correlation, 2) + "\n"
                   + "Play the loudest/drop section, then press AUTO-MASTER.";
        }

        case ReferenceTextState::analysed:
        default:
        {
            const auto g = gapsOf (in.autoMasterReference, in.autoMasterMaster);
            return "AUTO-MASTER ANALYSED  |  " + in.autoMasterReference.name + "\n"
                   + "Before: Loudness " + tonePhrase (g.loudness, " dB") + "   Width " + tonePhrase (g.width, "%")
                   + "   Tone L/M/H " + tonePhrase (g.low, " dB") + " / " + tonePhrase (g.mid, " dB") + " / " + tonePhrase (g.high, " dB") + "\n"
                   + "Safe mastering moves applied. Click for the full plain-English report.";
        }
    }
}

namespace
{
    // Report text is built line by line, each line ending in a newline.
    struct ReportText
    {
        juce::String text;
        void line (const juce::String& content) { text << content << "\n"; }
    };

    juce::String referenceOnlyReport (const TrackAnalysis& r)
    {
        ReportText report;
        report.line ("CORVANE REFERENCE REPORT");
        report.line ({});
        report.line ("Reference loaded, but AUTO-MASTER has not locked an analysis yet.");
        report.line ("Play the loudest/drop section of your track, then press AUTO-MASTER.");
        report.line ({});
        report.line ("REFERENCE TRACK");
        report.line (r.name);
        report.line ("Loudness: " + formatNumber (loudnessOrRms (r), 1) + " LUFS");
        report.line ("Peak: " + formatSignedDb (r.peakDb) + "   Dynamics: " + formatSignedDb (r.dynamicsDb) + " crest");
        report.line ("Width: " + formatNumber (r.widthPercent, 0) + "%   Correlation: " + formatNumber (r.correlation, 2));
        return report.text;
    }

    // The reference, the master before AUTO-MASTER and the tonal gap between them.
    void addComparison (ReportText& report, const TrackAnalysis& rs, const TrackAnalysis& ms, const Gaps& g)
    {
        report.line ("CORVANE REFERENCE REPORT");
        report.line ({});
        report.line ("This report is a snapshot of the section that was playing when AUTO-MASTER was pressed.");
        report.line ("It is not a live score and it will not keep changing as the song plays.");
        report.line ({});
        report.line ("REFERENCE");
        report.line (rs.name);
        report.line ("Loudness: " + formatNumber (g.refLevel, 1) + " LUFS   Peak: " + formatSignedDb (rs.peakDb) + "   Dynamics: "
                     + formatSignedDb (rs.dynamicsDb) + " crest");
        report.line ("Width: " + formatNumber (rs.widthPercent, 0) + "%   Correlation: " + formatNumber (rs.correlation, 2));
        report.line ({});
        report.line ("YOUR TRACK BEFORE AUTO-MASTER");
        report.line ("Loudness: " + formatNumber (g.masterLevel, 1) + " LUFS  (" + gapPhrase (g.loudness, "quieter", "louder") + " than the reference)");
        report.line ("Peak: " + formatSignedDb (ms.peakDb) + "  (" + gapPhrase (g.peak, "lower", "higher") + " peak)");
        report.line ("Dynamics: " + formatSignedDb (ms.dynamicsDb) + " crest  (" + gapPhrase (g.dynamics, "less dynamic", "more dynamic") + ")");
        report.line ("Width: " + formatNumber (ms.widthPercent, 0) + "%  (" + widthPhrase (g.width) + ")");
        // The correlation gap is printed as it is with two decimals and a "+" for zero or more;
        // unlike the other rows it has no "close" band.
        report.line ("Correlation: " + formatNumber (ms.correlation, 2) + "  (" + (g.correlation >= 0.0f ? "+" : "")
                     + formatNumber (g.correlation, 2) + " from reference)");
        report.line ({});
        report.line ("TONAL BALANCE GAP");
        report.line ("Low: " + gapPhrase (g.low, "lighter", "heavier") + "   Mid: " + gapPhrase (g.mid, "lower", "higher") + "   High: "
                     + gapPhrase (g.high, "darker", "brighter"));
        report.line ("These tone gaps are level-normalised, so they ignore the overall loudness difference.");
        report.line ({});
    }

    // What AUTO-MASTER moved, read from the parameter snapshots before and after it.
    void addMoves (ReportText& report, const Gaps& g, const ReferenceReportInputs& in, const params::Handles& parameters)
    {
        const auto before = [&in] (const params::ParameterAccess& p)
        { return snapshotValue (in.before, p, 0.0f); };
        const auto after = [&in] (const params::ParameterAccess& p)
        { return snapshotValue (in.after, p, 0.0f); };
        const auto& satDrive = parameters.of<params::satBand::drive>();
        const auto& imageWidth = parameters.of<params::imageBand::width>();

        report.line ("WHAT CORVANE DID");
        // Because the gap is master minus reference, below -0.8 means the master was more than 0.8
        // dB quieter; anything from -0.8 to 0.8 counts as close.
        if (g.loudness < -0.8f)
        {
            const float limiterMove = after (parameters.of<params::limiterGain>()) - before (parameters.of<params::limiterGain>());
            report.line ("Loudness: raised the limiter by " + formatSignedDb (limiterMove) + " and set the ceiling to "
                         + formatSignedDb (after (parameters.of<params::ceiling>())) + ".");
            // The extra sentence appears when the limiter gain moved more than 2 dB less than the
            // gap: a master 6 dB quieter with a 3 dB limiter move leaves 6 - 3 = 3 dB, which is
            // over 2, so it is printed.
            if (-g.loudness - limiterMove > 2.0f)
                report.line ("It did not add the full " + formatSignedDb (-g.loudness)
                             + " in one move because that would risk clipping, pumping or distortion.");
        }
        else if (g.loudness > 0.8f)
        {
            report.line ("Loudness: your track was already louder than the reference, so limiting was kept conservative.");
        }
        else
        {
            report.line ("Loudness: already close, so limiter movement was kept small.");
        }

        report.line ("Limiter timing: Lookahead " + formatNumber (after (parameters.of<params::limiterLookahead>()), 3) + " ms, Attack "
                     + formatNumber (after (parameters.of<params::limiterAttack>()), 0) + " ms, Release " + formatNumber (after (parameters.of<params::limiterRelease>()), 0) + " ms.");

        // Compression counts as used only when compIn and compMix are both above 0.5 in the after
        // snapshot; in every other case the fallback line is printed.
        if (after (parameters.of<params::compIn>()) > 0.5f && after (parameters.of<params::compMix>()) > 0.5f)
            report.line ("Compression: light glue only " + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x94")) + " Range "
                         + formatNumber (after (parameters.of<params::compRange>()), 1) + " dB, Mix " + formatNumber (after (parameters.of<params::compMix>()), 0) + "%.");
        else
            report.line ("Compression: left mostly out because the analysed section did not need more squeeze.");

        report.line ("Saturation: Bass " + formatNumber (after (satDrive[0]), 1) + "%, Mid " + formatNumber (after (satDrive[1]), 1)
                     + "%, High " + formatNumber (after (satDrive[2]), 1) + "%, Output " + formatSignedDb (after (parameters.of<params::satOutput>())) + ".");
        report.line ("Imaging: width bands set to " + formatNumber (after (imageWidth[0]), 1) + " / " + formatNumber (after (imageWidth[1]), 1)
                     + " / " + formatNumber (after (imageWidth[2]), 1) + " / " + formatNumber (after (imageWidth[3]), 1) + ", Stereoize "
                     + formatNumber (after (parameters.of<params::imageStereoize>()), 1) + "%.");
        report.line ({});
    }
} // namespace

juce::String referenceReport (const ReferenceReportInputs& in, const params::Handles& parameters)
{
    // The report branches on the same state as the panel; the first two states reuse the
    // no-reference text and a summary of the loaded reference alone.
    const auto state = referenceTextState (in.reference, in.autoMasterApplied, in.autoMasterReference);
    if (state == ReferenceTextState::noReference)
        return noReferenceText (in.referenceError);
    if (state == ReferenceTextState::referenceLoaded)
        return referenceOnlyReport (in.reference);

    ReportText report;
    // The gaps are worked out once and shared by the comparison and the moves, so the loudness
    // branch in addMoves agrees with the gap printed above it.
    const auto g = gapsOf (in.autoMasterReference, in.autoMasterMaster);
    addComparison (report, in.autoMasterReference, in.autoMasterMaster, g);
    addMoves (report, g, in, parameters);
    report.line ("NEXT CHECK");
    report.line ("Play the same loudest/drop section again and watch the limiter LUFS/GR.");
    report.line ("If it is still miles quieter, raise INPUT or the premaster level slightly and press AUTO-MASTER again.");
    // This line is appended directly rather than through line(), so the report ends without a
    // trailing newline.
    report.text << "If the limiter GR starts living above 4-5 dB, back off gain and fix the mix before chasing more volume.";
    return report.text;
}
} // namespace corvane
