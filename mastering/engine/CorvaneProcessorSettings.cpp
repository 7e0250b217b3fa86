// The block settings of CorvaneAudioProcessor: what a block reads from the
// parameters, whether it has anything to do, and the DSP updates derived
// from them.

#include "CorvaneAudioProcessor.h"

#include "DspMath.h"

#include <cmath>

namespace params = corvane::params;

// The block read and the editor's curve alike.
corvane::EqBandArray CorvaneAudioProcessor::getEqBandSettings() const noexcept
{
    namespace f = params::eqBand;
    const auto& on = handles.of<f::on>();
    const auto &type = handles.of<f::type>(), &slope = handles.of<f::slope>(), &stereo = handles.of<f::stereo>();
    const auto &freq = handles.of<f::freq>(), &gain = handles.of<f::gain>(), &q = handles.of<f::q>();
    // For a band that is off only on is read; its other fields keep their default-constructed
    // values.
    corvane::EqBandArray bands;
    for (size_t b = 0; b < bands.size(); ++b)
    {
        auto& band = bands[b];
        band.on = on[b].get();
        if (! band.on)
            continue; // nothing of a band that is off is used
        band.type = type[b].get();
        band.slope = slope[b].get();
        band.stereoMode = stereo[b].get();
        band.frequencyHz = freq[b].get();
        band.gainDb = gain[b].get();
        band.q = q[b].get();
    }
    return bands;
}

bool CorvaneAudioProcessor::hasActiveEqBand() const noexcept
{
    namespace f = params::eqBand;
    const auto& on = handles.of<f::on>();
    const auto& type = handles.of<f::type>();
    const auto& gain = handles.of<f::gain>();
    for (size_t b = 0; b < on.size(); ++b)
    {
        if (! on[b].get())
            continue;
        // A band that is on makes the EQ active only if it changes the sound at its current
        // settings.
        switch (type[b].get())
        {
            // Cut, notch, band-pass and all-pass shapes change the signal whatever their gain is,
            // so any one of them that is on makes the EQ active.
            case corvane::lowCut:
            case corvane::highCut:
            case corvane::notch:
            case corvane::bandPass:
            case corvane::allPass:
                return true;
            // Gain-based shapes count only at a magnitude of 0.0001 dB or more: a bell at 0.00005
            // dB is not active, but one at -0.5 dB is.
            case corvane::lowShelf:
            case corvane::bell:
            case corvane::highShelf:
            case corvane::tiltShelf:
            case corvane::flatTilt:
                if (std::abs (gain[b].get()) >= 0.0001f)
                    return true;
                break;
            // A type outside these cases never makes the EQ active.
            default:
                break;
        }
    }
    return false;
}

bool CorvaneAudioProcessor::isSaturationActive() const noexcept
{
    namespace f = params::satBand;
    const auto &drive = handles.of<f::drive>(), &level = handles.of<f::level>();
    // Drive is compared with 0.001 and level with a 0.001 dB magnitude: a drive of 0.0005 with
    // level 0 leaves this band idle.
    for (size_t b = 0; b < drive.size(); ++b)
        if (drive[b].get() > 0.001f || std::abs (level[b].get()) > 0.001f)
            return true;
    // A saturation output gain away from 0 dB makes the stage active even when no band is driven.
    if (std::abs (handles.of<params::satOutput>().get()) > 0.001f)
        return true;

    // Feedback, tone and dynamics change the signal even without drive.
    const auto &feedback = handles.of<f::feedback>(), &dynamics = handles.of<f::dynamics>();
    const auto &bass = handles.of<f::bass>(), &mid = handles.of<f::mid>(), &treble = handles.of<f::treble>(), &presence = handles.of<f::presence>();
    // Only the bands within the current band count are checked here, while the drive and level
    // loop above covers every band.
    const auto bandCount = (size_t) handles.of<params::satBandCount>().get();
    for (size_t b = 0; b < bandCount; ++b)
    {
        // The thresholds are 0.001 for feedback, bass, mid, treble and presence, and the finer
        // 0.0001 for dynamics.
        if (feedback[b].get() > 0.001f || std::abs (dynamics[b].get()) > 0.0001f
            || std::abs (bass[b].get()) > 0.001f || std::abs (mid[b].get()) > 0.001f
            || std::abs (treble[b].get()) > 0.001f || std::abs (presence[b].get()) > 0.001f)
            return true;
    }
    return false;
}

CorvaneAudioProcessor::BlockSettings CorvaneAudioProcessor::readBlockSettings() const noexcept
{
    const auto& h = handles;
    // Each scalar setting is read once into a designated initialiser; the two image arrays start
    // empty and are filled below.
    BlockSettings s {
        .input = h.of<params::input>().get(),
        .output = h.of<params::output>().get(),
        .ceiling = h.of<params::ceiling>().get(),
        .bypass = h.of<params::bypass>().get(),
        .eqEnabled = h.of<params::eqEnabled>().get(),
        .compEnabled = h.of<params::compEnabled>().get(),
        .satEnabled = h.of<params::satEnabled>().get(),
        .imgEnabled = h.of<params::imgEnabled>().get(),
        .limEnabled = h.of<params::limEnabled>().get(),
        .eqSoloOn = h.of<params::eqSoloOn>().get(),
        .eqSoloBand = h.of<params::eqSoloBand>().get(),
        .compIn = h.of<params::compIn>().get(),
        .compPeakClip = h.of<params::compPeakClip>().get(),
        .compThreshold = h.of<params::compThreshold>().get(),
        .compRange = h.of<params::compRange>().get(),
        .compMakeup = h.of<params::compMakeup>().get(),
        .compAttack = h.of<params::compAttack>().get(),
        .compRatio = h.of<params::compRatio>().get(),
        .compRelease = h.of<params::compRelease>().get(),
        .compMix = h.of<params::compMix>().get(),
        .compSidechainHP = h.of<params::compSidechainHP>().get(),
        .imageStereoize = h.of<params::imageStereoize>().get(),
        .imageTrim = h.of<params::imageTrim>().get(),
        .imageSoloOn = h.of<params::imageSoloOn>().get(),
        .imageSoloBand = h.of<params::imageSoloBand>().get(),
        .imageCross = {},
        .imageWidth = {},
        .limiterGain = h.of<params::limiterGain>().get(),
        .limiterLookahead = h.of<params::limiterLookahead>().get(),
        .limiterAttack = h.of<params::limiterAttack>().get(),
        .limiterRelease = h.of<params::limiterRelease>().get(),
        .limiterLinkTransients = h.of<params::limiterLinkTransients>().get(),
        .limiterLinkRelease = h.of<params::limiterLinkRelease>().get(),
        .limiterStyle = h.of<params::limiterStyle>().get(),
    };
    size_t crossover = 0;
    // The crossovers go into imageCross in the order forEachOf visits them, one slot each.
    h.forEachOf<params::imageCrossovers> ([&s, &crossover] (const params::FloatHandle& c)
                                          { s.imageCross[crossover++] = c.get(); });
    const auto& widths = h.of<params::imageBand::width>();
    // Image widths are copied index for index from the per-band width handles.
    for (size_t b = 0; b < widths.size(); ++b)
        s.imageWidth[b] = widths[b].get();
    return s;
}

bool CorvaneAudioProcessor::hasActiveProcessing() const noexcept
{
    return isActive (readBlockSettings());
}

bool CorvaneAudioProcessor::isActive (const BlockSettings& s) const noexcept
{
    // Input or output trim away from 0 dB by more than 0.0001 dB is enough to make a block active.
    if (std::abs (s.input) > 0.0001f || std::abs (s.output) > 0.0001f)
        return true;

    if (s.eqEnabled)
    {
        if (hasActiveEqBand())
            return true;
        // A solo on a band that is on counts even when that band is flat, because the solo monitor
        // changes what is heard. For example, a bell at 0 dB with solo on is active.
        if (s.eqSoloOn && isEqBandOn (s.eqSoloBand))
            return true;
    }

    if (s.compEnabled)
    {
        // The compressor counts when it is in with a mix above 0.0001, or, checked next, whenever
        // its peak clip is on.
        if (s.compIn && s.compMix > 0.0001f)
            return true;
        if (s.compPeakClip)
            return true;
    }

    if (s.satEnabled && isSaturationActive())
        return true;

    if (s.imgEnabled)
    {
        // Any band width away from 0 by more than 0.0001 activates the imager, as do stereoize,
        // solo or a trim away from 0.
        for (float width : s.imageWidth)
            if (std::abs (width) > 0.0001f)
                return true;
        if (s.imageStereoize > 0.0001f || s.imageSoloOn || std::abs (s.imageTrim) > 0.0001f)
            return true;
    }

    // The limiter counts only with positive gain or a ceiling below 0 dB: a ceiling of -0.1 dB is
    // active, and a ceiling of 0 dB with gain 0 is not.
    return s.limEnabled && (s.limiterGain > 0.0001f || s.ceiling < -0.0001f);
}

void CorvaneAudioProcessor::updateEqBandFilters (const BlockSettings& s)
{
    // The equaliser is grown when the host now has more output channels than it was prepared for.
    // Its prepare clears states and design keys, so every band that is on is designed again.
    const int wanted = std::max (1, getTotalNumOutputChannels());
    if (equaliser.getNumChannels() < wanted)
        resizeChannelBuffers (wanted);

    // eqBands must already hold this block's band settings; updateDsp fills it just before calling
    // here.
    equaliser.updateDesigns (eqBands, s.eqSoloBand, currentSampleRate, s.eqSoloOn);
}

void CorvaneAudioProcessor::updateDspFromParameters()
{
    updateDsp (readBlockSettings());
}

void CorvaneAudioProcessor::updateDsp (const BlockSettings& s)
{
    const double fs = currentSampleRate;

    // The target is refreshed on every call; the smoother then ramps toward it over the 30 ms set
    // in prepareToPlay.
    inputGainSmoother.setTargetValue (corvane::dbToGain (s.input));

    // The designs follow the parameters whenever the equaliser may run, so a
    // band brought back to 0 dB never keeps sounding with its old design.
    eqBands = getEqBandSettings();
    if (s.eqEnabled)
        updateEqBandFilters (s);

    // The coefficients are derived again only when one of their inputs moved;
    // the result is the same as deriving them every block.
    const DerivedInputs inputs { .compAttack = s.compAttack,
                                 .compRelease = s.compRelease,
                                 .sidechainHz = s.compSidechainHP,
                                 .lookaheadMs = s.limiterLookahead,
                                 .limiterAttack = s.limiterAttack,
                                 .limiterRelease = s.limiterRelease,
                                 .sampleRate = fs };
    // The comparison covers all seven inputs, sample rate included, so a prepare at a new rate
    // derives every coefficient again.
    if (inputs == derivedInputs)
        return;
    derivedInputs = inputs;

    const auto coefficient = [fs] (double milliseconds)
    { return corvane::smoothingCoefficient (fs, milliseconds * 0.001); };

    // The stepped attack index is turned into milliseconds, with a floor of 0.01 ms so the
    // smoothing time is never zero.
    const float attackMs = std::max (corvane::GlueCompressor::attackMsForIndex (params::stepIndex (params::compAttack, inputs.compAttack)), 0.01f);
    derived.compAttackCoef = coefficient (attackMs);

    // Release has a 20 ms floor. At 48000 Hz, 20 ms gives 1 - exp(-1 / 960), about 0.00104.
    const float releaseMs = std::max (corvane::GlueCompressor::releaseMsForIndex (params::stepIndex (params::compRelease, inputs.compRelease)), 20.0f);
    derived.compReleaseCoef = coefficient (releaseMs);

    const float sidechainHz = inputs.sidechainHz;
    // At 5 Hz or below the sidechain high-pass is off, shown by a coefficient of 0.
    derived.sidechainHighPassCoef = sidechainHz > 5.0f ? corvane::GlueCompressor::highPassCoefficient (sidechainHz, fs) : 0.0f;

    derived.lookaheadSamples = corvane::LookaheadLimiter::lookaheadSamplesFor (inputs.lookaheadMs, fs);

    const float attack = params::limiterAttack.clamp (inputs.limiterAttack);
    // The limiter attack is clamped to its parameter range, then mapped to attack × 0.08 + 0.2 ms
    // and kept within 0.05..250 ms. For example, an attack of 10 gives 1.0 ms.
    derived.limiterAttackCoef = coefficient (juce::jlimit (0.05, 250.0, attack * 0.08 + 0.2));

    const float release = inputs.limiterRelease;
    // A release below 1 ms becomes 1 ms; anything above the parameter's maximum is capped at that
    // maximum.
    derived.limiterReleaseCoef = coefficient (release < 1.0f ? 1.0 : std::min ((double) release, (double) params::limiterRelease.maximum));
}

const corvane::MultibandSaturation::Settings& CorvaneAudioProcessor::currentSaturationSettings() noexcept
{
    // Derived again only when a saturation parameter or the sample rate moved;
    // the result is the same as deriving it every block.
    std::array<float, saturationInputCount> inputs;
    // Every saturation parameter's plain value is snapshotted in forEachOf order, to be compared
    // as a whole with the last snapshot.
    size_t i = 0;
    handles.forEachOf<saturationParameters> ([&inputs, &i] (const params::ParameterAccess& p)
                                             { inputs[i++] = p.plain(); });

    // The sample rate is compared as well, because every coefficient in the settings depends on
    // it.
    if (inputs != saturationInputs || saturationRate != currentSampleRate)
    {
        saturationInputs = inputs;
        saturationRate = currentSampleRate;
        saturationSettings = readSaturationSettings();
    }
    // The returned reference is to the cached member, so it stays current only until the next call
    // changes the cache.
    return saturationSettings;
}

corvane::MultibandSaturation::Settings CorvaneAudioProcessor::readSaturationSettings() const noexcept
{
    using juce::jlimit;
    const double fs = currentSampleRate;
    corvane::MultibandSaturation::Settings s;
    s.bandCount = handles.of<params::satBandCount>().get();
    s.outputGain = corvane::dbToGain (handles.of<params::satOutput>().inRange());
    s.crossover1Coefficient = corvane::onePoleCoefficient (handles.of<params::satCross1>().inRange(), fs);
    s.crossover2Coefficient = corvane::onePoleCoefficient (handles.of<params::satCross2>().inRange(), fs);
    s.sections = corvane::MultibandSaturation::satSlopeOrder (handles.of<params::satSlope>().get());
    // These four coefficients use fixed corner frequencies and vary only with the sample rate.
    s.coefficients.tape = corvane::onePoleCoefficient (3500.0f, fs);
    s.coefficients.tone250 = corvane::onePoleCoefficient (250.0f, fs);
    s.coefficients.tone2500 = corvane::onePoleCoefficient (2500.0f, fs);
    s.coefficients.tone6000 = corvane::onePoleCoefficient (6000.0f, fs);

    const auto toneGain = [] (const params::FloatHandle& h)
    { return corvane::dbToGain (h.inRange()); };
    namespace f = params::satBand;
    const auto& style = handles.of<f::style>();
    const auto& feedbackFreq = handles.of<f::feedbackFreq>();
    const auto &drive = handles.of<f::drive>(), &mix = handles.of<f::mix>(), &level = handles.of<f::level>(), &feedback = handles.of<f::feedback>();
    const auto &dynamics = handles.of<f::dynamics>(), &bass = handles.of<f::bass>(), &mid = handles.of<f::mid>(), &treble = handles.of<f::treble>(), &presence = handles.of<f::presence>();
    // The number of band slots in the settings must equal the declared number of saturation bands,
    // so that indexing the handles by b stays in range.
    static_assert (std::tuple_size_v<decltype (s.bands)> == (size_t) params::satBands.count);
    for (size_t b = 0; b < s.bands.size(); ++b)
    {
        auto& band = s.bands[b];
        band.style = style[b].get();
        // Drive and mix are percentages mapped into 0..1: 50 gives 0.5, and 150 would be held at
        // 1.
        band.drive = jlimit (0.0f, 1.0f, drive[b].get() / 100.0f);
        band.mix = jlimit (0.0f, 1.0f, mix[b].get() / 100.0f);
        band.levelGain = toneGain (level[b]);
        // Feedback is capped at 0.95 rather than 1, so 100% gives 0.95.
        band.feedbackAmount = jlimit (0.0f, 0.95f, feedback[b].get() / 100.0f);
        band.feedbackFreq = feedbackFreq[b].inRange();
        band.dynamics = dynamics[b].inRange();
        band.bassGain = toneGain (bass[b]);
        band.midGain = toneGain (mid[b]);
        band.trebleGain = toneGain (treble[b]);
        band.presenceGain = toneGain (presence[b]);
        // The feedback coefficient is computed after feedbackFreq is set, since it is derived from
        // that field.
        band.feedbackCoefficient = corvane::onePoleCoefficient (band.feedbackFreq, fs);
        // This is called last, once every field of the band is set, so the values it derives see
        // the final settings.
        band.deriveBlockValues();
    }
    return s;
}
