/*
 * Turns an analysis of the master and of a reference track into an ordered list of parameter
 * writes for one automatic mastering pass. planAutoMaster passes both analyses through
 * withFiniteFields, has a PlanWriter append the start values and the target's ceiling, then takes
 * one of three paths: a fixed preset per target when the reference is not valid, a match to the
 * reference when the master is playing, and settings drawn from the reference alone otherwise. The
 * matched path measures clamped gaps between the two analyses, picks the stages to switch on from
 * them and lets each stage writer turn the same gaps into its settings. A parameter may be written
 * more than once, and its writes stay in call order in the list.
 */
#include "AutoMaster.h"

#include "Biquad.h"
#include "CorvaneParameters.h"
#include "Equaliser.h"
#include "LookaheadLimiter.h"
#include "MultibandSaturation.h"

#include <algorithm>
#include <cmath>

namespace corvane
{
namespace
{
    // Each caller passes lo no greater than hi, which std::clamp needs. A NaN x comes back as NaN,
    // because both comparisons fail, and write then drops it.
    float clamp (float x, float lo, float hi) noexcept
    {
        return std::clamp (x, lo, hi);
    }

    // Collects the writes of a pass in order; a value that is not finite
    // is never written. Bands are counted from 0.
    class PlanWriter
    {
    public:
        // Keeps references only, so the handles and the target vector must outlive the writer. It
        // appends to the target and never clears it.
        PlanWriter (const params::Handles& parameters, std::vector<ParameterValue>& target)
            : handles (parameters)
            , writes (target)
        {
        }

        // The declaration is a reference template argument, so each call picks its handle at
        // compile time through handles.of.
        template <const auto& declaration>
        void set (float value)
        {
            write (handles.of<declaration>(), value);
        }

        // For per-band fields: the band indexes the field's handles without a range check here, so
        // it must lie below that field's band count.
        template <const auto& field>
        void set (size_t band, float value)
        {
            write (handles.of<field>()[band], value);
        }

        template <const auto& declaration>
        void setDefault()
        {
            writeDefault (handles.of<declaration>());
        }

        template <const auto& field>
        void setDefault (size_t band)
        {
            writeDefault (handles.of<field>()[band]);
        }

        // Writes the band's seven fields in a fixed order. The slope always goes back to its
        // default, and the stereo field is always set to stereoPlacement, whatever the caller
        // wants.
        void setEqBandParameters (size_t band, bool on, int type, float frequency, float gain, float q)
        {
            namespace f = params::eqBand;
            set<f::on> (band, on ? 1.0f : 0.0f);
            set<f::type> (band, (float) type);
            set<f::freq> (band, frequency);
            set<f::gain> (band, gain);
            set<f::q> (band, q);
            setDefault<f::slope> (band);
            set<f::stereo> (band, (float) stereoPlacement);
        }

        // A band that a pass does not move: switched off at its declared defaults.
        void resetEqBand (size_t band, float frequency)
        {
            namespace f = params::eqBand;
            setEqBandParameters (band, f::on.field.defaultValue, f::type.field.defaultIndex, frequency, f::gain.field.defaultValue, f::q.field.defaultValue);
        }

        // The member order is the order of brace initialisers: style, drive, mix, level, bass,
        // mid, treble, presence, dynamics. So { 5 } gives style 5 with every other field at its
        // declared default, and { 2, 5, 100, 0, 0, 0.2, 0.3, 0, 0.08 } sets mid 0.2, treble 0.3
        // and dynamics 0.08.
        struct SatBand
        {
            int style = 0;
            float drive = params::satBand::drive.field.defaultValue, mix = params::satBand::mix.field.defaultValue, level = params::satBand::level.field.defaultValue;
            float bass = params::satBand::bass.field.defaultValue, mid = params::satBand::mid.field.defaultValue, treble = params::satBand::treble.field.defaultValue;
            float presence = params::satBand::presence.field.defaultValue, dynamics = params::satBand::dynamics.field.defaultValue;
        };

        // Each continuous field is clamped to its declared range before writing, but the style is
        // written as given. The feedback frequency is fixed by band: 120 for band 0, 650 for band
        // 1 and 4500 for any other.
        void setSatBandParameters (size_t band, const SatBand& s)
        {
            namespace f = params::satBand;
            set<f::style> (band, (float) s.style);
            set<f::drive> (band, f::drive.field.clamp (s.drive));
            set<f::mix> (band, f::mix.field.clamp (s.mix));
            set<f::level> (band, f::level.field.clamp (s.level));
            setDefault<f::feedback> (band);
            set<f::feedbackFreq> (band, band == 0 ? 120.0f : band == 1 ? 650.0f
                                                                       : 4500.0f);
            set<f::bass> (band, f::bass.field.clamp (s.bass));
            set<f::mid> (band, f::mid.field.clamp (s.mid));
            set<f::treble> (band, f::treble.field.clamp (s.treble));
            set<f::presence> (band, f::presence.field.clamp (s.presence));
            set<f::dynamics> (band, f::dynamics.field.clamp (s.dynamics));
        }

        // Unlike SatBand it has no defaults, so a brace list must give all seven values in this
        // order.
        struct Compressor
        {
            float threshold, range, ratio, attack, release, sidechainHP, mix;
        };

        // Switches the compressor in as well. Makeup is never written here, so it keeps the value
        // the reset gave it.
        void setCompressor (const Compressor& c)
        {
            set<params::compIn> (1.0f);
            set<params::compThreshold> (c.threshold);
            set<params::compRange> (c.range);
            set<params::compRatio> (c.ratio);
            set<params::compAttack> (c.attack);
            set<params::compRelease> (c.release);
            set<params::compSidechainHP> (c.sidechainHP);
            set<params::compMix> (c.mix);
        }

        // Writes 1 to every switch that moduleSwitches lists, whichever stages the pass uses.
        void enableAllModules()
        {
            handles.forEachOf<params::moduleSwitches> ([this] (const params::BoolHandle& moduleSwitch)
                                                       { write (moduleSwitch, 1.0f); });
        }

        // The start values: every module parameter a pass may move at its
        // declared default, but for the band layout of the equaliser and the
        // saturation.
        void resetAutoMasterParameters()
        {
            setDefault<params::eqSoloOn>();
            setDefault<params::imageSoloOn>();
            setDefault<params::compPeakClip>();
            setDefault<params::compAutoRelease>();
            // Band 0 starts at 100 and every other band at 1000. Bands that a path leaves alone
            // keep these values.
            for (size_t band = 0; band < (size_t) params::eqBands.count; ++band)
                resetEqBand (band, band == 0 ? 100.0f : 1000.0f);
            // Starts with the most bands, and gives each band a fixed style (5, 2, 1) with its
            // declared defaults.
            set<params::satBandCount> ((float) params::satBandCount.maximum);
            setDefault<params::satCross1>();
            setDefault<params::satCross2>();
            setDefault<params::satSlope>();
            setDefault<params::satOutput>();
            setSatBandParameters (0, { 5 });
            setSatBandParameters (1, { 2 });
            setSatBandParameters (2, { 1 });
            handles.forEachOf<params::imageCrossovers> ([this] (const params::FloatHandle& crossover)
                                                        { writeDefault (crossover); });
            for (const auto& width : handles.of<params::imageBand::width>())
                writeDefault (width);
            setDefault<params::imageStereoize>();
            setDefault<params::imageTrim>();
            setDefault<params::limiterLookahead>();
            setDefault<params::limiterAttack>();
            setDefault<params::limiterRelease>();
            setDefault<params::limiterLinkTransients>();
            setDefault<params::limiterLinkRelease>();
            setDefault<params::limiterStyle>();
            setDefault<params::output>();
        }

    private:
        // A non-finite value is dropped silently, so the parameter keeps whatever an earlier write
        // in the list gave it, usually the reset's default.
        void write (const params::ParameterAccess& parameter, float value)
        {
            if (std::isfinite (value))
                writes.push_back ({ &parameter, value });
        }

        template <typename Handle>
        void writeDefault (const Handle& handle)
        {
            write (handle, params::defaultPlainValue (handle.declaration));
        }

        const params::Handles& handles;
        std::vector<ParameterValue>& writes;
    };

    // Every target not named here gets -1.0. The matched path writes a second ceiling later in the
    // list.
    float targetCeiling (int target) noexcept
    {
        return target == loudDjMaster ? -0.6f : target == club ? -0.8f
                                                               : -1.0f;
    }

    // Follows the reference's peak less 0.18, within the target's own bounds. Example: a reference
    // peak of -0.1 gives f = -0.28, which stays -0.28 for loudDjMaster but becomes -0.85 for
    // cleanMaster. A peak of -3 gives f = -1.25, and club raises that to -1.0.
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

    // How far the reference lies from the master, each within its range;
    // positive where the reference has more of it (for dynamics: where the
    // master has more).
    struct MatchGaps
    {
        float loudness = 0.0f;
        float low = 0.0f;
        float mid = 0.0f;
        float high = 0.0f;
        float width = 0.0f;
        float dynamics = 0.0f;

        // Only the part where the reference is louder; a quieter reference gives 0.
        float loudnessUp() const noexcept { return std::max (loudness, 0.0f); }
        float dynamicsUp() const noexcept { return std::max (dynamics, 0.0f); }
    };

    // loudnessOrRms decides which loudness measure is compared. Example: a reference at -8 against
    // a master at -14 gives a loudness gap of 6. A dynamics gap of 20 is cut to 10.
    MatchGaps measureGaps (const TrackAnalysis& master, const TrackAnalysis& reference)
    {
        MatchGaps gaps;
        gaps.loudness = clamp (loudnessOrRms (reference) - loudnessOrRms (master), -12.0f, 12.0f);
        gaps.low = clamp (reference.lowDb - master.lowDb, -10.0f, 10.0f);
        gaps.mid = clamp (reference.midDb - master.midDb, -10.0f, 10.0f);
        gaps.high = clamp (reference.highDb - master.highDb, -10.0f, 10.0f);
        gaps.width = clamp (reference.widthPercent - master.widthPercent, -100.0f, 100.0f);
        gaps.dynamics = clamp (master.dynamicsDb - reference.dynamicsDb, -10.0f, 10.0f);
        return gaps;
    }

    struct MatchedStages
    {
        bool eq = false;
        bool comp = false;
        bool sat = false;
        bool img = false;
    };

    // Each stage switches on only past its own threshold. Example: gaps of loudness 6, dynamics
    // 0.5 and high 0.2 turn on the compressor (loudness over 2) and the saturation (loudness over
    // 3), but not the equaliser.
    MatchedStages chooseStages (const MatchGaps& gaps)
    {
        MatchedStages stages;
        stages.eq = std::abs (gaps.low) > 0.75f || std::abs (gaps.mid) > 1.0f || std::abs (gaps.high) > 0.75f;
        stages.comp = gaps.dynamics > 0.75f || gaps.loudness > 2.0f;
        stages.sat = gaps.high > 0.65f || gaps.loudness > 3.0f || gaps.dynamics > 2.0f;
        stages.img = std::abs (gaps.width) > 5.0f;
        return stages;
    }

    // The limiter is switched on in every matched pass. The other four switches follow the chosen
    // stages.
    void writeStageSwitches (PlanWriter& w, const MatchedStages& stages)
    {
        w.set<params::eqEnabled> (stages.eq ? 1.0f : 0.0f);
        w.set<params::compEnabled> (stages.comp ? 1.0f : 0.0f);
        w.set<params::satEnabled> (stages.sat ? 1.0f : 0.0f);
        w.set<params::imgEnabled> (stages.img ? 1.0f : 0.0f);
        w.set<params::limEnabled> (1.0f);
    }

    // Gentle tone moves; a band too small to matter is written but left off.
    void writeMatchedEq (PlanWriter& w, const MatchGaps& gaps)
    {
        // A band is switched on only when its gain exceeds 0.15 either way. Only bands 0, 1, 3, 5
        // and 7 are written, so the rest keep their reset values. Example: a low gap of 4 gives
        // band 0 a gain of 1.2. A low gap of -10 gives -3, held at -2.5.
        const auto eqMove = [&w] (size_t band, int type, float frequency, float gain, float q)
        { w.setEqBandParameters (band, std::abs (gain) > 0.15f, type, frequency, gain, q); };
        eqMove (0, lowShelf, 95.0f, clamp (0.3f * gaps.low, -2.5f, 2.0f), 0.7f);
        eqMove (1, bell, 260.0f, clamp (0.18f * (gaps.mid - gaps.low), -1.5f, 1.5f), 0.9f);
        eqMove (3, bell, 1150.0f, clamp (0.22f * gaps.mid, -1.5f, 1.5f), 0.85f);
        eqMove (5, bell, 5200.0f, clamp (0.22f * gaps.high, -1.8f, 1.8f), 0.9f);
        eqMove (7, highShelf, 10500.0f, clamp (0.3f * gaps.high, -2.0f, 2.2f), 0.7f);
    }

    void writeMatchedCompressor (PlanWriter& w, const MatchGaps& gaps, bool on)
    {
        // Switched off, only the in switch and the mix are written; the other compressor settings
        // keep their reset defaults.
        if (! on)
        {
            w.set<params::compIn> (0.0f);
            w.set<params::compMix> (0.0f);
            return;
        }

        const float dynamics = gaps.dynamics, loudnessUp = gaps.loudnessUp();
        // Example: loudnessUp 6 and dynamics 2 give amount 0.27 + 0.24 = 0.51, so the ratio is
        // written as 0, the mix as 18.2, the threshold as 1.7 + 7 + 2.1 = 10.8 and the range as
        // 3.4.
        const float amount = clamp (0.045f * loudnessUp + 0.12f * dynamics, 0.0f, 1.0f);
        w.set<params::compIn> (1.0f);
        w.set<params::compThreshold> (clamp (0.85f * dynamics + 7.0f + 0.35f * loudnessUp, 5.0f, 16.0f));
        w.set<params::compRange> (clamp (0.45f * dynamics + 2.5f, 2.0f, 8.0f));
        w.set<params::compMakeup> (0.0f);
        w.set<params::compRatio> (amount > 0.55f ? 1.0f : 0.0f);
        w.set<params::compAttack> (dynamics > 3.0f ? 4.0f : 5.0f);
        w.set<params::compRelease> (5.0f);
        w.set<params::compSidechainHP> (110.0f);
        w.set<params::compMix> (clamp (20.0f * amount + 8.0f, 6.0f, 28.0f));
    }

    void writeMatchedSaturation (PlanWriter& w, const MatchGaps& gaps, bool on)
    {
        // When off, only the drive and mix are zeroed; the band layout keeps its reset values.
        if (! on)
        {
            w.set<params::satDrive> (0.0f);
            w.set<params::satMix> (0.0f);
            return;
        }

        // Heat follows the loudness and density gaps, sheen the top end, tilt the lows.
        const float heat = clamp (0.06f * gaps.dynamicsUp() + 0.08f * gaps.loudnessUp(), 0.0f, 1.0f);
        const float sheen = clamp (0.13f * gaps.high, 0.0f, 1.0f);
        const float lowTilt = clamp (0.08f * gaps.low, -1.0f, 1.0f);
        // The band layout is always rewritten here, with every band at full mix.
        w.set<params::satBandCount> ((float) params::satBandCount.maximum);
        w.set<params::satCross1> (240.0f);
        w.set<params::satCross2> (4200.0f);
        w.set<params::satSlope> ((float) SatCrossoverSlope::slope24);
        // Example: dynamicsUp 2 and loudnessUp 6 give heat 0.12 + 0.48 = 0.6, and a high gap of 3
        // gives sheen 0.39. The output is then -0.36 - 0.1365, about -0.50.
        w.set<params::satOutput> (clamp (-0.6f * heat - 0.35f * sheen, -1.2f, 0.0f));
        // With heat 0.6 and a low gap of 2 (lowTilt 0.16), band 0 gets drive 2.0, level 0.08, bass
        // 0.16 and dynamics 0.024. setSatBandParameters then clamps each field again to its
        // declared range.
        w.setSatBandParameters (0, { 5, clamp (2.0f * heat + 0.8f, 0.0f, 4.0f), 100.0f, clamp (0.5f * lowTilt, -1.0f, 0.5f), lowTilt, 0.0f, 0.0f, 0.0f, 0.04f * heat });
        w.setSatBandParameters (1, { 2, clamp (5.5f * heat + 2.0f, 0.0f, 8.0f), 100.0f, 0.0f, 0.0f, clamp (0.08f * gaps.mid, -0.5f, 1.2f), 0.6f * sheen, 0.2f * sheen, 0.1f * heat });
        w.setSatBandParameters (2, { 1, clamp (5.0f * sheen + 1.5f + 1.5f * heat, 0.0f, 7.0f), 100.0f, clamp (-0.25f * sheen, -0.8f, 0.3f), 0.0f, 0.0f, 0.9f * sheen, 0.65f * sheen, 0.06f * heat });
        w.set<params::satDrive> (clamp (7.0f * heat + 4.0f + 3.0f * sheen, 0.0f, 14.0f));
        w.set<params::satMix> (clamp (8.0f * heat + 6.0f + 4.0f * sheen, 0.0f, 18.0f));
        w.set<params::satTone> (clamp (30.0f * sheen, -20.0f, 35.0f));
        // Not clamped here; heat never exceeds 1, so the colour stays between 15 and 25.
        w.set<params::satColor> (10.0f * heat + 15.0f);
    }

    void writeMatchedImage (PlanWriter& w, const MatchGaps& gaps, const TrackAnalysis& master, const TrackAnalysis& reference)
    {
        // Widening is damped on a master that is already loosely correlated; narrowing never is.
        const float widthGap = gaps.width;
        // Example: a correlation of 0.4 gives a damping of 0.65, so a width gap of 20 moves by
        // 0.45 × 20 × 0.65 = 5.85. A gap of -20 moves by -9 undamped.
        const float damping = master.correlation < 0.35f ? 0.35f : master.correlation < 0.55f ? 0.65f
                                                                                              : 1.0f;
        const float widthMove = widthGap > 0.0f ? 0.45f * widthGap * damping : 0.45f * widthGap;
        // Band 0 is capped at 0, so it is never widened: with a move of 5.85 it gets -1.415, while
        // bands 1 to 3 get about 2.63, 4.10 and 3.22.
        w.set<params::imageBand::width> (0, clamp (0.1f * widthMove - 2.0f, -18.0f, 0.0f));
        w.set<params::imageBand::width> (1, clamp (0.45f * widthMove, -35.0f, 24.0f));
        w.set<params::imageBand::width> (2, clamp (0.7f * widthMove, -45.0f, 34.0f));
        w.set<params::imageBand::width> (3, clamp (0.55f * widthMove, -40.0f, 30.0f));
        // Needs a gap over 18, so the amount starts above (18 - 12) × 0.22 = 1.32. A gap of 30
        // gives 3.96, and the amount never exceeds 16.
        const bool stereoize = widthGap > 18.0f && master.correlation > 0.7f && reference.correlation > 0.15f;
        w.set<params::imageStereoize> (stereoize ? std::min ((widthGap - 12.0f) * 0.22f, 16.0f) : 0.0f);
    }

    // The reference is quieter: turn down, keep the limiter transparent.
    void writeQuieterReference (PlanWriter& w, const MatchGaps& gaps)
    {
        w.set<params::input> (0.0f);
        // Example: a gap of -4 turns the output down 2.2. A gap of -12 would give -6.6, held at
        // -5.
        w.set<params::output> (clamp (0.55f * gaps.loudness, -5.0f, 0.0f));
        w.set<params::limiterGain> (0.0f);
        w.set<params::limiterStyle> ((float) LimiterStyle::transparent);
        w.set<params::limiterLookahead> (0.18f);
        w.set<params::limiterAttack> (275.0f);
        w.set<params::limiterRelease> (500.0f);
        w.set<params::limiterLinkTransients> (80.0f);
        w.set<params::limiterLinkRelease> (100.0f);
    }

    // How far each target lets the limiter push over the peak, and its largest gain.
    struct LimiterReach
    {
        // These apply to streaming and to any target limiterReach does not name.
        float pushCeiling = 4.2f;
        float gainCeiling = 6.4f;
    };

    // Example: club with a loud reference reaches 6.5 for the push and 8.7 for the gain.
    LimiterReach limiterReach (int target, bool loudReference) noexcept
    {
        LimiterReach reach;
        switch (target)
        {
            case cleanMaster:
                reach = { 2.2f, 4.0f };
                break;
            case club:
                reach = { 5.8f, 8.0f };
                break;
            case loudDjMaster:
                reach = { 7.0f, 9.2f };
                break;
            case radio:
                reach = { 5.0f, 7.4f };
                break;
            default:
                break;
        }
        if (loudReference)
        {
            reach.pushCeiling += 0.7f;
            reach.gainCeiling += 0.7f;
        }
        return reach;
    }

    // The reference is as loud or louder: input push, then the limiter covers
    // what the compressor and saturation leave of the loudness gap.
    void writeLouderReference (PlanWriter& w, const MatchGaps& gaps, const MatchedStages& stages, const TrackAnalysis& master, const TrackAnalysis& reference, float ceiling, int target)
    {
        const float loudnessUp = gaps.loudnessUp(), dynamicsUp = gaps.dynamicsUp();
        // Pushes only on a gap over 4, by the smaller of 0.13 of the gap and the room left below a
        // -3 peak. Example: gap 8 and master peak -6 give min(1.04, 3) = 1.04. A master peaking at
        // -2 gets no push.
        const float inputPush = loudnessUp > 4.0f ? clamp (std::min (0.13f * loudnessUp, std::max (-3.0f - master.peakDb, 0.0f)), 0.0f, 1.6f) : 0.0f;
        w.set<params::input> (inputPush);
        w.set<params::output> (0.0f);

        // The share of the loudness gap the compressor and saturation already cover.
        const float compressorShare = stages.comp ? clamp (0.1f * dynamicsUp + 0.2f + 0.045f * loudnessUp, 0.0f, 1.35f) : 0.0f;
        const float saturationShare = stages.sat ? clamp (0.065f * loudnessUp + 0.18f + 0.035f * std::max (gaps.high, 0.0f), 0.0f, 1.2f) : 0.0f;

        const bool loudReference = reference.loudnessLufs > -7.5f;
        const auto reach = limiterReach (target, loudReference);

        // With the numbers above: 8 - 1.04 - 0.76 - 0.805 = 5.395. It never drops below 0.
        const float rest = std::max (loudnessUp - inputPush - compressorShare - saturationShare, 0.0f);
        const float peakPush = clamp (0.34f * rest + 1.0f + 0.24f * dynamicsUp, 0.8f, reach.pushCeiling);
        // Uses the master's peak from before the input push. Example: ceiling -1, peak -6 and a
        // peakPush of 0.34 × 5.395 + 1 + 0.48 ≈ 3.31 give a wanted gain of about 8.31.
        const float wanted = std::max (ceiling - master.peakDb + peakPush, 0.0f);
        const float limit = std::max (0.12f * dynamicsUp + 0.92f * rest, 0.0f);
        // The smaller of what reaching the ceiling wants and what the loudness gap allows.
        // Example: the limit is 0.24 + 0.92 × 5.395 ≈ 5.20, so the gain is 5.20 and the drive 5.20
        // / 6.4 ≈ 0.81 for streaming.
        const float gain = clamp (std::min (wanted, limit), 0.0f, reach.gainCeiling);
        // The check keeps a zero gain ceiling from dividing by zero.
        const float drive = reach.gainCeiling > 0.001f ? clamp (gain / reach.gainCeiling, 0.0f, 1.0f) : 0.0f;

        // Below 1.2 of gain the limiter stays transparent. Punchy needs both a drive over 0.46 and
        // a loud target or reference, so streaming at drive 0.81 with a quiet reference stays
        // modern.
        auto style = LimiterStyle::modern;
        if (gain < 1.2f)
            style = LimiterStyle::transparent;
        else if (drive > 0.46f && (target == club || target == loudDjMaster || loudReference))
            style = LimiterStyle::punchy;

        w.set<params::limiterGain> (gain);
        w.set<params::limiterStyle> ((float) style);
        // Every timing follows the drive. Example: drive 0.81 and dynamicsUp 2 give a lookahead of
        // about 0.93 + 0.18 + 0.07 = 1.18.
        w.set<params::limiterLookahead> (clamp (1.15f * drive + 0.18f + 0.035f * dynamicsUp, 0.18f, 1.8f));
        w.set<params::limiterAttack> (clamp (230.0f - 175.0f * drive + 8.0f * dynamicsUp, 35.0f, 275.0f));
        w.set<params::limiterRelease> (clamp (560.0f - 245.0f * drive + 18.0f * dynamicsUp, 240.0f, 850.0f));
        w.set<params::limiterLinkTransients> (clamp (78.0f - 18.0f * drive, 58.0f, 82.0f));
        w.set<params::limiterLinkRelease> (clamp (100.0f - 14.0f * drive, 84.0f, 100.0f));
    }

    // The ceiling from the reference's peak is written after the target's ceiling, so it comes
    // later in the list. A loudness gap between -1 and 0 still takes the louder path, where
    // loudnessUp is 0 and the gain is held to 0.12 of dynamicsUp.
    void writeMatched (PlanWriter& w, const TrackAnalysis& master, const TrackAnalysis& reference, int target)
    {
        const float ceiling = matchedCeiling (reference.peakDb, target);
        w.set<params::ceiling> (ceiling);

        const auto gaps = measureGaps (master, reference);
        const auto stages = chooseStages (gaps);
        writeStageSwitches (w, stages);
        writeMatchedEq (w, gaps);
        writeMatchedCompressor (w, gaps, stages.comp);
        writeMatchedSaturation (w, gaps, stages.sat);
        if (stages.img)
            writeMatchedImage (w, gaps, master, reference);

        if (gaps.loudness < -1.0f)
            writeQuieterReference (w, gaps);
        else
            writeLouderReference (w, gaps, stages, master, reference, ceiling, target);
    }

    // Writes on top of the reset start values and the module switches that planAutoMaster turned
    // on. Anything a case does not write keeps its reset default.
    void writePreset (PlanWriter& w, int target)
    {
        using Comp = PlanWriter::Compressor;
        switch (target)
        {
            case cleanMaster:
                w.set<params::compIn> (0.0f);
                w.set<params::compMix> (0.0f);
                w.set<params::limiterGain> (1.0f);
                return;

            case club:
                w.setEqBandParameters (0, true, lowShelf, 95.0f, 0.5f, 0.7f);
                w.setEqBandParameters (5, true, highShelf, 8500.0f, 0.6f, 0.7f);
                // The fields run threshold, range, ratio, attack, release, sidechain high-pass,
                // mix.
                w.setCompressor (Comp { 10.0f, 5.0f, 0.0f, 5.0f, 5.0f, 100.0f, 16.0f });
                w.setSatBandParameters (1, { 2, 5.0f, 100.0f, 0.0f, 0.0f, 0.2f, 0.3f, 0.0f, 0.08f });
                w.set<params::imageBand::width> (0, -4.0f);
                w.set<params::imageBand::width> (2, 6.0f);
                w.set<params::imageBand::width> (3, 5.0f);
                w.set<params::limiterGain> (3.0f);
                return;

            case loudDjMaster:
                w.setEqBandParameters (0, true, lowShelf, 95.0f, 0.4f, 0.7f);
                w.setEqBandParameters (5, true, highShelf, 9000.0f, 0.8f, 0.7f);
                w.setCompressor (Comp { 11.0f, 6.0f, 1.0f, 5.0f, 5.0f, 120.0f, 18.0f });
                w.setSatBandParameters (1, { 2, 6.0f, 100.0f, 0.0f, 0.0f, 0.3f, 0.5f, 0.1f, 0.1f });
                w.setSatBandParameters (2, { 1, 4.0f, 100.0f, -0.2f, 0.0f, 0.0f, 0.5f, 0.2f, 0.05f });
                w.set<params::imageBand::width> (0, -6.0f);
                w.set<params::imageBand::width> (2, 8.0f);
                w.set<params::imageBand::width> (3, 6.0f);
                w.set<params::limiterGain> (4.0f);
                return;

            case radio:
                w.setEqBandParameters (4, true, bell, 2500.0f, 0.5f, 1.0f);
                w.setEqBandParameters (5, true, highShelf, 8500.0f, 1.0f, 0.7f);
                w.setCompressor (Comp { 9.0f, 4.0f, 0.0f, 4.0f, 5.0f, 100.0f, 14.0f });
                w.setSatBandParameters (2, { 1, 4.0f, 100.0f, 0.0f, 0.0f, 0.0f, 0.6f, 0.3f, 0.05f });
                w.set<params::limiterGain> (2.7f);
                return;

            default: // Streaming, and any index the list does not name
                w.setEqBandParameters (5, true, highShelf, 8500.0f, 0.5f, 0.7f);
                w.setCompressor (Comp { 9.0f, 4.0f, 0.0f, 5.0f, 5.0f, 100.0f, 12.0f });
                w.setSatBandParameters (1, { 5, 3.5f, 100.0f, 0.0f, 0.0f, 0.1f, 0.2f, 0.0f, 0.04f });
                w.set<params::limiterGain> (2.2f);
                return;
        }
    }

    // Uses only the reference, since the master has nothing to measure. Example: a reference with
    // high -10 and mid -15 gives the shelf 0.12 × 5 = 0.6. The ceiling stays the one from
    // targetCeiling.
    void writeSilentMaster (PlanWriter& w, const TrackAnalysis& R)
    {
        w.enableAllModules();
        w.setEqBandParameters (5, true, highShelf, 8500.0f, clamp (0.12f * (R.highDb - R.midDb), -1.0f, 1.2f), 0.7f);
        w.set<params::compIn> (1.0f);
        w.set<params::compThreshold> (9.0f);
        w.set<params::compRange> (4.0f);
        w.set<params::compMix> (10.0f);
        w.setSatBandParameters (1, { 5, 3.0f, 100.0f, 0.0f, 0.0f, 0.0f, 0.2f, 0.0f, 0.04f });
        w.set<params::limiterGain> (2.0f);
    }
} // namespace

// All three measures must clear their floors; digital silence or a missing loudness reading fails
// the check.
bool isMasterPlaying (const TrackAnalysis& master) noexcept
{
    return master.rmsDb > -75.0f && master.peakDb > -75.0f && master.loudnessLufs > -100.0f;
}

AutoMasterPlan planAutoMaster (const params::Handles& parameters, const TrackAnalysis& masterIn, const TrackAnalysis& referenceIn, int targetIndex)
{
    // Every later step reads only these copies, never the analyses as passed in.
    const auto master = withFiniteFields (masterIn);
    const auto reference = withFiniteFields (referenceIn);

    AutoMasterPlan plan;
    // Only a capacity hint; a pass that writes more still grows the list.
    plan.writes.reserve (256);
    PlanWriter w (parameters, plan.writes);

    // The reset comes first so that every path starts from the same values and only has to write
    // what it moves.
    w.resetAutoMasterParameters();
    w.set<params::ceiling> (targetCeiling (targetIndex));

    // An invalid reference picks the preset whatever the master holds; the master is checked only
    // when a reference is valid.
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
