#include "AutoMaster.h"

#include "Biquad.h"
#include "CorvaneParameters.h"

#include <algorithm>
#include <cmath>

namespace corvane
{
namespace
{
    float clamp (float x, float lo, float hi) noexcept
    {
        return std::clamp (x, lo, hi);
    }

    // Collects the writes of a pass in order; a value that is not finite
    // is never written.
    class PlanWriter
    {
    public:
        explicit PlanWriter (std::vector<ParameterWrite>& target)
            : writes (target)
        {
        }

        void setParameterById (const juce::String& id, float value)
        {
            if (std::isfinite (value))
                writes.push_back ({ id, value });
        }

        void setEqBandParameters (int band, bool on, int type, float frequency, float gain, float q)
        {
            const auto id = [band] (const char* field)
            { return bandParameterId ("eqB", band, field); };
            setParameterById (id ("On"), on ? 1.0f : 0.0f);
            setParameterById (id ("Type"), (float) type);
            setParameterById (id ("Freq"), frequency);
            setParameterById (id ("Gain"), gain);
            setParameterById (id ("Q"), q);
            setParameterById (id ("Slope"), 0.0f);
            setParameterById (id ("Stereo"), 0.0f);
        }

        struct SatBand
        {
            int style = 0;
            float drive = 0.0f, mix = 100.0f, level = 0.0f;
            float bass = 0.0f, mid = 0.0f, treble = 0.0f, presence = 0.0f, dynamics = 0.0f;
        };

        void setSatBandParameters (int band, const SatBand& s)
        {
            const auto id = [band] (const char* field)
            { return bandParameterId ("satB", band, field); };
            setParameterById (id ("Style"), (float) s.style);
            setParameterById (id ("Drive"), clamp (s.drive, 0.0f, 100.0f));
            setParameterById (id ("Mix"), clamp (s.mix, 0.0f, 100.0f));
            setParameterById (id ("Level"), clamp (s.level, -12.0f, 12.0f));
            setParameterById (id ("Feedback"), 0.0f);
            setParameterById (id ("FeedbackFreq"), band == 1 ? 120.0f : band == 2 ? 650.0f
                                                                                  : 4500.0f);
            setParameterById (id ("Bass"), clamp (s.bass, -12.0f, 12.0f));
            setParameterById (id ("Mid"), clamp (s.mid, -12.0f, 12.0f));
            setParameterById (id ("Treble"), clamp (s.treble, -12.0f, 12.0f));
            setParameterById (id ("Presence"), clamp (s.presence, -12.0f, 12.0f));
            setParameterById (id ("Dynamics"), clamp (s.dynamics, -1.0f, 1.0f));
        }

        struct Compressor
        {
            float threshold, range, ratio, attack, release, sidechainHP, mix;
        };

        void setCompressor (const Compressor& c)
        {
            setParameterById ("compIn", 1.0f);
            setParameterById ("compThreshold", c.threshold);
            setParameterById ("compRange", c.range);
            setParameterById ("compRatio", c.ratio);
            setParameterById ("compAttack", c.attack);
            setParameterById ("compRelease", c.release);
            setParameterById ("compSidechainHP", c.sidechainHP);
            setParameterById ("compMix", c.mix);
        }

        void enableAllModules()
        {
            for (auto* id : moduleSwitchIds)
                setParameterById (id, 1.0f);
        }

        void resetAutoMasterParameters()
        {
            setParameterById ("eqSoloOn", 0.0f);
            setParameterById ("imageSoloOn", 0.0f);
            setParameterById ("compPeakClip", 0.0f);
            setParameterById ("compAutoRelease", 0.0f);
            for (int band = 1; band <= 12; ++band)
                setEqBandParameters (band, false, bell, band == 1 ? 100.0f : 1000.0f, 0.0f, 1.0f);
            setParameterById ("satBandCount", 3.0f);
            setParameterById ("satCross1", 250.0f);
            setParameterById ("satCross2", 4000.0f);
            setParameterById ("satSlope", 2.0f);
            setParameterById ("satOutput", 0.0f);
            setSatBandParameters (1, { 5 });
            setSatBandParameters (2, { 2 });
            setSatBandParameters (3, { 1 });
            setParameterById ("imageCross1", 140.0f);
            setParameterById ("imageCross2", 2000.0f);
            setParameterById ("imageCross3", 10000.0f);
            for (auto* id : { "imageB1Width", "imageB2Width", "imageB3Width", "imageB4Width", "imageStereoize", "imageTrim" })
                setParameterById (id, 0.0f);
            setParameterById ("limiterLookahead", 0.18f);
            setParameterById ("limiterAttack", 275.0f);
            setParameterById ("limiterRelease", 400.0f);
            setParameterById ("limiterLinkTransients", 75.0f);
            setParameterById ("limiterLinkRelease", 100.0f);
            setParameterById ("limiterStyle", 0.0f);
            setParameterById ("output", 0.0f);
        }

    private:
        std::vector<ParameterWrite>& writes;
    };

    float targetCeiling (int target) noexcept
    {
        return target == loudDjMaster ? -0.6f : target == club ? -0.8f
                                                               : -1.0f;
    }

    float matchedCeiling (float referencePeakDb, int target) noexcept
    {
        const float f = clamp (referencePeakDb - 0.18f, -1.25f, -0.25f);
        switch (target)
        {
            case cleanMaster:
                return clamp (f, -1.25f, -0.85f);
            case club:
                return clamp (f, -1.0f, -0.35f);
            case loudDjMaster:
                return clamp (f, -0.85f, -0.25f);
            case radio:
                return clamp (f, -1.1f, -0.5f);
            default:
                return clamp (f, -1.2f, -0.6f);
        }
    }

    void writeMatched (PlanWriter& w, const TrackAnalysis& M, const TrackAnalysis& R, int target)
    {
        const float c = matchedCeiling (R.peakDb, target);
        w.setParameterById ("ceiling", c);

        const float u = clamp (loudnessOrRms (R) - loudnessOrRms (M), -12.0f, 12.0f);
        const float t = clamp (R.lowDb - M.lowDb, -10.0f, 10.0f);
        const float o = clamp (R.midDb - M.midDb, -10.0f, 10.0f);
        const float m = clamp (R.highDb - M.highDb, -10.0f, 10.0f);
        const float S = clamp (R.widthPercent - M.widthPercent, -100.0f, 100.0f);
        const float l = clamp (M.dynamicsDb - R.dynamicsDb, -10.0f, 10.0f);

        const bool eqOn = std::abs (t) > 0.75f || std::abs (o) > 1.0f || std::abs (m) > 0.75f;
        const bool compOn = l > 0.75f || u > 2.0f;
        const bool satOn = m > 0.65f || u > 3.0f || l > 2.0f;
        const bool imgOn = std::abs (S) > 5.0f;
        w.setParameterById ("eqEnabled", eqOn ? 1.0f : 0.0f);
        w.setParameterById ("compEnabled", compOn ? 1.0f : 0.0f);
        w.setParameterById ("satEnabled", satOn ? 1.0f : 0.0f);
        w.setParameterById ("imgEnabled", imgOn ? 1.0f : 0.0f);
        w.setParameterById ("limEnabled", 1.0f);

        // Gentle tone moves; a band too small to matter is written but left off.
        const auto eqMove = [&w] (int band, int type, float frequency, float gain, float q)
        { w.setEqBandParameters (band, std::abs (gain) > 0.15f, type, frequency, gain, q); };
        eqMove (1, lowShelf, 95.0f, clamp (0.3f * t, -2.5f, 2.0f), 0.7f);
        eqMove (2, bell, 260.0f, clamp (0.18f * (o - t), -1.5f, 1.5f), 0.9f);
        eqMove (4, bell, 1150.0f, clamp (0.22f * o, -1.5f, 1.5f), 0.85f);
        eqMove (6, bell, 5200.0f, clamp (0.22f * m, -1.8f, 1.8f), 0.9f);
        eqMove (8, highShelf, 10500.0f, clamp (0.3f * m, -2.0f, 2.2f), 0.7f);

        const float uPlus = std::max (u, 0.0f);
        const float lPlus = std::max (l, 0.0f);

        if (compOn)
        {
            const float a = clamp (0.045f * uPlus + 0.12f * l, 0.0f, 1.0f);
            w.setParameterById ("compIn", 1.0f);
            w.setParameterById ("compThreshold", clamp (0.85f * l + 7.0f + 0.35f * uPlus, 5.0f, 16.0f));
            w.setParameterById ("compRange", clamp (0.45f * l + 2.5f, 2.0f, 8.0f));
            w.setParameterById ("compMakeup", 0.0f);
            w.setParameterById ("compRatio", a > 0.55f ? 1.0f : 0.0f);
            w.setParameterById ("compAttack", l > 3.0f ? 4.0f : 5.0f);
            w.setParameterById ("compRelease", 5.0f);
            w.setParameterById ("compSidechainHP", 110.0f);
            w.setParameterById ("compMix", clamp (20.0f * a + 8.0f, 6.0f, 28.0f));
        }
        else
        {
            w.setParameterById ("compIn", 0.0f);
            w.setParameterById ("compMix", 0.0f);
        }

        if (satOn)
        {
            const float J = clamp (0.06f * lPlus + 0.08f * uPlus, 0.0f, 1.0f);
            const float K = clamp (0.13f * m, 0.0f, 1.0f);
            const float P = clamp (0.08f * t, -1.0f, 1.0f);
            w.setParameterById ("satBandCount", 3.0f);
            w.setParameterById ("satCross1", 240.0f);
            w.setParameterById ("satCross2", 4200.0f);
            w.setParameterById ("satSlope", 2.0f);
            w.setParameterById ("satOutput", clamp (-0.6f * J - 0.35f * K, -1.2f, 0.0f));
            w.setSatBandParameters (1, { 5, clamp (2.0f * J + 0.8f, 0.0f, 4.0f), 100.0f, clamp (0.5f * P, -1.0f, 0.5f), P, 0.0f, 0.0f, 0.0f, 0.04f * J });
            w.setSatBandParameters (2, { 2, clamp (5.5f * J + 2.0f, 0.0f, 8.0f), 100.0f, 0.0f, 0.0f, clamp (0.08f * o, -0.5f, 1.2f), 0.6f * K, 0.2f * K, 0.1f * J });
            w.setSatBandParameters (3, { 1, clamp (5.0f * K + 1.5f + 1.5f * J, 0.0f, 7.0f), 100.0f, clamp (-0.25f * K, -0.8f, 0.3f), 0.0f, 0.0f, 0.9f * K, 0.65f * K, 0.06f * J });
            w.setParameterById ("satDrive", clamp (7.0f * J + 4.0f + 3.0f * K, 0.0f, 14.0f));
            w.setParameterById ("satMix", clamp (8.0f * J + 6.0f + 4.0f * K, 0.0f, 18.0f));
            w.setParameterById ("satTone", clamp (30.0f * K, -20.0f, 35.0f));
            w.setParameterById ("satColor", 10.0f * J + 15.0f);
        }
        else
        {
            w.setParameterById ("satDrive", 0.0f);
            w.setParameterById ("satMix", 0.0f);
        }

        if (imgOn)
        {
            // Widening is damped on a master that is already loosely correlated; narrowing never is.
            const float f = M.correlation < 0.35f ? 0.35f : M.correlation < 0.55f ? 0.65f
                                                                                  : 1.0f;
            const float k = S > 0.0f ? 0.45f * S * f : 0.45f * S;
            w.setParameterById ("imageB1Width", clamp (0.1f * k - 2.0f, -18.0f, 0.0f));
            w.setParameterById ("imageB2Width", clamp (0.45f * k, -35.0f, 24.0f));
            w.setParameterById ("imageB3Width", clamp (0.7f * k, -45.0f, 34.0f));
            w.setParameterById ("imageB4Width", clamp (0.55f * k, -40.0f, 30.0f));
            const bool stereoize = S > 18.0f && M.correlation > 0.7f && R.correlation > 0.15f;
            w.setParameterById ("imageStereoize", stereoize ? std::min ((S - 12.0f) * 0.22f, 16.0f) : 0.0f);
        }

        if (u < -1.0f)
        {
            // The reference is quieter: turn down, keep the limiter transparent.
            w.setParameterById ("input", 0.0f);
            w.setParameterById ("output", clamp (0.55f * u, -5.0f, 0.0f));
            w.setParameterById ("limiterGain", 0.0f);
            w.setParameterById ("limiterStyle", 1.0f);
            w.setParameterById ("limiterLookahead", 0.18f);
            w.setParameterById ("limiterAttack", 275.0f);
            w.setParameterById ("limiterRelease", 500.0f);
            w.setParameterById ("limiterLinkTransients", 80.0f);
            w.setParameterById ("limiterLinkRelease", 100.0f);
            return;
        }

        const float z = uPlus > 4.0f ? clamp (std::min (0.13f * uPlus, std::max (-3.0f - M.peakDb, 0.0f)), 0.0f, 1.6f) : 0.0f;
        w.setParameterById ("input", z);
        w.setParameterById ("output", 0.0f);

        // The share of the loudness gap the compressor and saturation already cover.
        const float y = compOn ? clamp (0.1f * lPlus + 0.2f + 0.045f * uPlus, 0.0f, 1.35f) : 0.0f;
        const float x = satOn ? clamp (0.065f * uPlus + 0.18f + 0.035f * std::max (m, 0.0f), 0.0f, 1.2f) : 0.0f;

        float g = 4.2f, h = 6.4f;
        switch (target)
        {
            case cleanMaster:
                g = 2.2f;
                h = 4.0f;
                break;
            case club:
                g = 5.8f;
                h = 8.0f;
                break;
            case loudDjMaster:
                g = 7.0f;
                h = 9.2f;
                break;
            case radio:
                g = 5.0f;
                h = 7.4f;
                break;
            default:
                break;
        }
        const bool loudReference = R.loudnessLufs > -7.5f;
        if (loudReference)
        {
            g += 0.7f;
            h += 0.7f;
        }

        const float rest = std::max (uPlus - z - y - x, 0.0f);
        const float p = clamp (0.34f * rest + 1.0f + 0.24f * lPlus, 0.8f, g);
        const float wanted = std::max (c - M.peakDb + p, 0.0f);
        const float limit = std::max (0.12f * lPlus + 0.92f * rest, 0.0f);
        const float e = clamp (std::min (wanted, limit), 0.0f, h);
        const float d = h > 0.001f ? clamp (e / h, 0.0f, 1.0f) : 0.0f;

        float style = 0.0f;
        if (e < 1.2f)
            style = 1.0f;
        else if (d > 0.46f && (target == club || target == loudDjMaster || loudReference))
            style = 2.0f;

        w.setParameterById ("limiterGain", e);
        w.setParameterById ("limiterStyle", style);
        w.setParameterById ("limiterLookahead", clamp (1.15f * d + 0.18f + 0.035f * lPlus, 0.18f, 1.8f));
        w.setParameterById ("limiterAttack", clamp (230.0f - 175.0f * d + 8.0f * lPlus, 35.0f, 275.0f));
        w.setParameterById ("limiterRelease", clamp (560.0f - 245.0f * d + 18.0f * lPlus, 240.0f, 850.0f));
        w.setParameterById ("limiterLinkTransients", clamp (78.0f - 18.0f * d, 58.0f, 82.0f));
        w.setParameterById ("limiterLinkRelease", clamp (100.0f - 14.0f * d, 84.0f, 100.0f));
    }

    void writePreset (PlanWriter& w, int target)
    {
        using Comp = PlanWriter::Compressor;
        switch (target)
        {
            case cleanMaster:
                w.setParameterById ("compIn", 0.0f);
                w.setParameterById ("compMix", 0.0f);
                w.setParameterById ("limiterGain", 1.0f);
                return;

            case club:
                w.setEqBandParameters (1, true, lowShelf, 95.0f, 0.5f, 0.7f);
                w.setEqBandParameters (6, true, highShelf, 8500.0f, 0.6f, 0.7f);
                w.setCompressor (Comp { 10.0f, 5.0f, 0.0f, 5.0f, 5.0f, 100.0f, 16.0f });
                w.setSatBandParameters (2, { 2, 5.0f, 100.0f, 0.0f, 0.0f, 0.2f, 0.3f, 0.0f, 0.08f });
                w.setParameterById ("imageB1Width", -4.0f);
                w.setParameterById ("imageB3Width", 6.0f);
                w.setParameterById ("imageB4Width", 5.0f);
                w.setParameterById ("limiterGain", 3.0f);
                return;

            case loudDjMaster:
                w.setEqBandParameters (1, true, lowShelf, 95.0f, 0.4f, 0.7f);
                w.setEqBandParameters (6, true, highShelf, 9000.0f, 0.8f, 0.7f);
                w.setCompressor (Comp { 11.0f, 6.0f, 1.0f, 5.0f, 5.0f, 120.0f, 18.0f });
                w.setSatBandParameters (2, { 2, 6.0f, 100.0f, 0.0f, 0.0f, 0.3f, 0.5f, 0.1f, 0.1f });
                w.setSatBandParameters (3, { 1, 4.0f, 100.0f, -0.2f, 0.0f, 0.0f, 0.5f, 0.2f, 0.05f });
                w.setParameterById ("imageB1Width", -6.0f);
                w.setParameterById ("imageB3Width", 8.0f);
                w.setParameterById ("imageB4Width", 6.0f);
                w.setParameterById ("limiterGain", 4.0f);
                return;

            case radio:
                w.setEqBandParameters (5, true, bell, 2500.0f, 0.5f, 1.0f);
                w.setEqBandParameters (6, true, highShelf, 8500.0f, 1.0f, 0.7f);
                w.setCompressor (Comp { 9.0f, 4.0f, 0.0f, 4.0f, 5.0f, 100.0f, 14.0f });
                w.setSatBandParameters (3, { 1, 4.0f, 100.0f, 0.0f, 0.0f, 0.0f, 0.6f, 0.3f, 0.05f });
                w.setParameterById ("limiterGain", 2.7f);
                return;

            default: // Streaming, and any index the list does not name
                w.setEqBandParameters (6, true, highShelf, 8500.0f, 0.5f, 0.7f);
                w.setCompressor (Comp { 9.0f, 4.0f, 0.0f, 5.0f, 5.0f, 100.0f, 12.0f });
                w.setSatBandParameters (2, { 5, 3.5f, 100.0f, 0.0f, 0.0f, 0.1f, 0.2f, 0.0f, 0.04f });
                w.setParameterById ("limiterGain", 2.2f);
                return;
        }
    }

    void writeSilentMaster (PlanWriter& w, const TrackAnalysis& R)
    {
        w.enableAllModules();
        w.setEqBandParameters (6, true, highShelf, 8500.0f, clamp (0.12f * (R.highDb - R.midDb), -1.0f, 1.2f), 0.7f);
        w.setParameterById ("compIn", 1.0f);
        w.setParameterById ("compThreshold", 9.0f);
        w.setParameterById ("compRange", 4.0f);
        w.setParameterById ("compMix", 10.0f);
        w.setSatBandParameters (2, { 5, 3.0f, 100.0f, 0.0f, 0.0f, 0.0f, 0.2f, 0.0f, 0.04f });
        w.setParameterById ("limiterGain", 2.0f);
    }
} // namespace

bool isMasterPlaying (const TrackAnalysis& master) noexcept
{
    return master.rmsDb > -75.0f && master.peakDb > -75.0f && master.loudnessLufs > -100.0f;
}

AutoMasterPlan planAutoMaster (const TrackAnalysis& masterIn, const TrackAnalysis& referenceIn, int targetIndex)
{
    const auto master = withFiniteFields (masterIn);
    const auto reference = withFiniteFields (referenceIn);

    AutoMasterPlan plan;
    plan.writes.reserve (256);
    PlanWriter w (plan.writes);

    w.resetAutoMasterParameters();
    w.setParameterById ("ceiling", targetCeiling (targetIndex));

    if (! reference.valid)
    {
        plan.path = AutoMasterPath::preset;
        w.enableAllModules();
        writePreset (w, targetIndex);
    }
    else if (isMasterPlaying (master))
    {
        plan.path = AutoMasterPath::matched;
        writeMatched (w, master, reference, targetIndex);
    }
    else
    {
        plan.path = AutoMasterPath::silentMaster;
        writeSilentMaster (w, reference);
    }
    return plan;
}
} // namespace corvane
