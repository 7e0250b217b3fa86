/*
 * Tests the equaliser from design to audio. It checks that measured sine gain matches the drawn
 * curve, and how slopes map to section counts and Butterworth Q values. It checks the clamps and
 * shape rules in biquad design, a brickwall cut, and that the whole curve matches single-point
 * responses bit for bit. It also checks that designs follow parameter changes, the solo monitor
 * filters, mid/side placement, accessors and names, and that the stereo vector path matches the
 * general one. setBand writes all seven fields of a one-based band id, and measuredGainDb turns
 * the RMS of a processed sine into dB.
 */
#include "CorvaneTestSupport.h"

using namespace corvane::test;

namespace
{
// Bands are one-based in ids (eqB1 to eqB12). The equaliser's stage accessors below take
// zero-based indices. stereo follows getStereoModeName: 0 Stereo, 1 Mid, 2 Side.
void setBand (CorvaneAudioProcessor& processor, int band, int type, int slope, float freq, float gain, float q, int stereo = 0)
{
    const auto id = [band] (const char* field)
    { return "eqB" + juce::String (band) + field; };
    setParameter (processor, id ("On"), 1.0f);
    setParameter (processor, id ("Type"), (float) type);
    setParameter (processor, id ("Slope"), (float) slope);
    setParameter (processor, id ("Freq"), freq);
    setParameter (processor, id ("Gain"), gain);
    setParameter (processor, id ("Q"), q);
    setParameter (processor, id ("Stereo"), (float) stereo);
}

// The steady-state gain in dB of a sine through the processor.
double measuredGainDb (CorvaneAudioProcessor& processor, double frequency, double sampleRate)
{
    const int length = (int) (sampleRate * 0.5);
    auto audio = makeSine (length, sampleRate, frequency, 0.25f);
    processInBlocks (processor, audio, 512);
    // Only the second half of the left channel is measured, which skips the filter's onset and any
    // latency.
    const double out = rms (audio.getReadPointer (0), length / 2, length);
    // The reference is the sine's RMS, 0.25/√2 or about 0.1768. For example, an output RMS of
    // 0.3527 reads as +6 dB.
    return 20.0 * std::log10 (out / (0.25 / std::sqrt (2.0)));
}

bool sameCoefficients (const corvane::BiquadSection& a, const corvane::BiquadSection& b)
{
    return a.hasSameCoefficients (b);
}
} // namespace

TEST (CorvaneEqualiser, MeasuredSineResponseMatchesTheDrawnCurve)
{
    struct Case
    {
        int type, slope;
        float freq, gain, q;
        int stereo;
    };
    const Case cases[] = {
        { corvane::bell, 0, 1000.0f, 6.0f, 1.0f, 0 },
        { corvane::bell, 0, 3000.0f, -9.0f, 4.0f, 1 },
        { corvane::lowShelf, 0, 200.0f, -4.0f, 0.7f, 0 },
        { corvane::highShelf, 0, 6000.0f, 5.0f, 0.7f, 0 },
        { corvane::lowCut, 0, 300.0f, 0.0f, 1.0f, 0 },
        { corvane::lowCut, 2, 300.0f, 0.0f, 1.0f, 0 },
        { corvane::highCut, 5, 2000.0f, 0.0f, 1.0f, 0 },
        { corvane::highCut, 8, 4000.0f, 0.0f, 1.0f, 0 },
        { corvane::notch, 0, 1000.0f, 0.0f, 2.0f, 0 },
        { corvane::bandPass, 0, 1000.0f, 0.0f, 1.5f, 0 },
        { corvane::tiltShelf, 0, 1500.0f, 12.0f, 0.8f, 0 },
        { corvane::flatTilt, 0, 800.0f, -12.0f, 1.0f, 0 },
        { corvane::allPass, 0, 1000.0f, 0.0f, 1.0f, 0 },
    };
    const double probes[] = { 90.0, 700.0, 1900.0, 7000.0 };

    for (const auto& c : cases)
    {
        for (double f : probes)
        {
            // A fresh processor for every case and probe keeps filter state from carrying over.
            auto processor = makePrepared (48000.0, 512);
            setBand (*processor, 5, c.type, c.slope, c.freq, c.gain, c.q, c.stereo);
            const float drawn = processor->getEqResponseDb ((float) f);
            // Probes where the curve is below −60 dB are skipped. All others must agree within
            // 0.05 dB.
            if (drawn < -60.0f)
                continue; // below what the measurement resolves
            EXPECT_NEAR (measuredGainDb (*processor, f, 48000.0), drawn, 0.05)
                << "type " << c.type << " slope " << c.slope << " at " << f << " Hz";
        }
    }
}

TEST (CorvaneEqualiser, DesignRules)
{
    struct StageCase
    {
        int slope, sections;
    };
    // Expected section counts: −1 behaves as 0 with one section, 1 and 2 give two, 3 and 4 give
    // three, 5 gives four, 6 gives six, 7 gives eight, and 8 or more give 24.
    for (auto [slope,
               sections] : { StageCase { -1, 1 }, StageCase { 0, 1 }, StageCase { 1, 2 }, StageCase { 2, 2 }, StageCase { 3, 3 }, StageCase { 4, 3 }, StageCase { 5, 4 }, StageCase { 6, 6 }, StageCase { 7, 8 }, StageCase { 8, 24 }, StageCase { 12, 24 } })
        EXPECT_EQ (CorvaneAudioProcessor::eqSlopeStageCount (slope), sections) << slope;

    // Two sections (4th order) use Q 0.5412 and 1.3066, and one section uses 0.7071. A section
    // index past the last is expected to give the last section's Q.
    EXPECT_NEAR (CorvaneAudioProcessor::butterworthQ (0, 2), 0.5412f, 1.0e-4f);
    EXPECT_NEAR (CorvaneAudioProcessor::butterworthQ (1, 2), 1.3066f, 1.0e-4f);
    EXPECT_NEAR (CorvaneAudioProcessor::butterworthQ (0, 1), 0.7071f, 1.0e-4f);
    EXPECT_NEAR (CorvaneAudioProcessor::butterworthQ (9, 4), CorvaneAudioProcessor::butterworthQ (3, 4), 1.0e-7f);

    const auto design = [] (int shape, float f, float g, float q, double fs)
    { return CorvaneAudioProcessor::designBiquad (shape, f, g, q, fs); };

    // Frequency and Q clamps.
    EXPECT_TRUE (sameCoefficients (design (corvane::bell, 20000.0f, 3.0f, 1.0f, 32000.0), design (corvane::bell, 15680.0f, 3.0f, 1.0f, 32000.0)));
    EXPECT_TRUE (sameCoefficients (design (corvane::bell, 4.0f, 3.0f, 1.0f, 48000.0), design (corvane::bell, 10.0f, 3.0f, 1.0f, 48000.0)));
    EXPECT_TRUE (sameCoefficients (design (corvane::bell, 900.0f, 3.0f, 0.01f, 48000.0), design (corvane::bell, 900.0f, 3.0f, 0.1f, 48000.0)));
    EXPECT_TRUE (sameCoefficients (design (corvane::bell, 900.0f, 3.0f, 90.0f, 48000.0), design (corvane::bell, 900.0f, 3.0f, 24.0f, 48000.0)));

    // Tilt shelf +12 is a high shelf of +9; flat tilt +12 is a bell of +3 with Q' = 0.45 Q (at least 0.25).
    EXPECT_TRUE (sameCoefficients (design (corvane::tiltShelf, 2000.0f, 12.0f, 1.0f, 48000.0), design (corvane::highShelf, 2000.0f, 9.0f, 1.0f, 48000.0)));
    EXPECT_TRUE (sameCoefficients (design (corvane::flatTilt, 2000.0f, 12.0f, 2.0f, 48000.0), design (corvane::bell, 2000.0f, 3.0f, 0.9f, 48000.0)));
    EXPECT_TRUE (sameCoefficients (design (corvane::flatTilt, 2000.0f, 12.0f, 0.2f, 48000.0), design (corvane::bell, 2000.0f, 3.0f, 0.25f, 48000.0)));

    // A bell, shelf or tilt at 0 dB has equal numerator and denominator.
    for (int shape : { corvane::lowShelf, corvane::bell, corvane::highShelf, corvane::tiltShelf, corvane::flatTilt })
    {
        // At 0 dB these shapes are expected to design a unit transfer: b0 is 1 and the numerator's
        // other terms equal the denominator's.
        const auto s = design (shape, 1234.0f, 0.0f, 0.9f, 48000.0);
        EXPECT_NEAR (s.b0, 1.0f, 1.0e-6f) << shape;
        EXPECT_NEAR (s.b1, s.a1, 1.0e-6f) << shape;
        EXPECT_NEAR (s.b2, s.a2, 1.0e-6f) << shape;
    }
    // An unknown shape number yields a default-constructed section.
    EXPECT_TRUE (sameCoefficients (design (42, 1000.0f, 6.0f, 1.0f, 48000.0), corvane::BiquadSection {}));
}

TEST (CorvaneEqualiser, EquivalentSlopesAndBrickwallResponse)
{
    auto processor = makePrepared (48000.0, 512);
    // Each call rewrites band 1 on the same processor, so only the slope differs between the
    // compared curves.
    const auto responseAt = [&] (int slope, float f)
    {
        setBand (*processor, 1, corvane::lowCut, slope, 500.0f, 0.0f, 1.0f);
        return processor->getEqResponseDb (f);
    };
    for (float f : { 100.0f, 400.0f, 2000.0f })
    {
        // Slopes 1 and 2 share a section count, as do 3 and 4, so their curves must be identical.
        EXPECT_FLOAT_EQ (responseAt (1, f), responseAt (2, f));
        EXPECT_FLOAT_EQ (responseAt (3, f), responseAt (4, f));
    }
    // 24 Butterworth sections: a 48th-order high-pass, -3 dB at the corner.
    EXPECT_NEAR (responseAt (8, 500.0f), -3.01f, 0.05f);
    // 400 Hz is only about a third of an octave under the corner, yet the 48th-order cut must
    // already exceed 40 dB.
    EXPECT_LT (responseAt (8, 400.0f), -40.0f);

    juce::AudioBuffer<float> block (2, 16);
    block.clear();
    juce::MidiBuffer midi;
    // One silent block makes the processor build its designs before band 0's 24 stages are
    // compared.
    processor->processBlock (block, midi);
    for (int k = 0; k < 24; ++k)
        EXPECT_TRUE (sameCoefficients (processor->getEqualiser().getBandStage (0, k),
                                       corvane::designBiquad (corvane::lowCut, 500.0f, 0.0f, corvane::butterworthQ (k, 24), 48000.0)))
            << k;
}

// The editor's curve designs each band once for all its points; every point
// must come out exactly as a single-point response of the same bands.
TEST (CorvaneEqualiser, CurveDesignedOnceMatchesEveryPointBitForBit)
{
    auto processor = makePrepared (44100.0, 512);
    std::vector<float> frequencies;
    // 420 log-spaced points from 20 Hz to 20 kHz (20 × 1000^(i/419)), plus 22050 Hz, the Nyquist
    // frequency at 44.1 kHz.
    for (int i = 0; i < 420; ++i)
        frequencies.push_back (20.0f * std::pow (1000.0f, (float) i / 419.0f));
    frequencies.push_back (22050.0f);
    std::vector<float> curve (frequencies.size());

    const auto expectSameCurve = [&] (const char* what)
    {
        processor->getEqResponseCurveDb (frequencies.data(), curve.data(), (int) frequencies.size());
        // An exact float comparison. A fatal failure leaves only the lambda, at the first
        // mismatch.
        for (size_t i = 0; i < frequencies.size(); ++i)
            ASSERT_EQ (curve[i], processor->getEqResponseDb (frequencies[i])) << what << " at " << frequencies[i] << " Hz";
    };

    expectSameCurve ("all bands off");
    // With every band off the curve must be exactly 0 dB.
    EXPECT_EQ (curve.front(), 0.0f);

    const int types[] = { corvane::lowCut, corvane::lowShelf, corvane::bell, corvane::highShelf, corvane::highCut, corvane::notch, corvane::bandPass, corvane::tiltShelf, corvane::flatTilt, corvane::allPass, corvane::bell, corvane::lowCut };
    // Bands b = 1 to 12 sit at 30 × 1.8^b Hz, with gains alternating −11 and 7.5 dB and Q rising
    // from 0.9 to 6.4. Slopes cycle as b mod 8, except band 12, which gets the brickwall.
    for (int b = 1; b <= 12; ++b)
        setBand (*processor, b, types[b - 1], b == 12 ? 8 : b % 8, 30.0f * std::pow (1.8f, (float) b), b % 2 == 0 ? 7.5f : -11.0f, 0.4f + 0.5f * (float) b);
    expectSameCurve ("twelve bands of every shape");
    EXPECT_EQ (curve.front(), -100.0f); // far below the 48th-order cut: the floor
}

TEST (CorvaneEqualiser, DesignsFollowEveryChangeIncludingBackToFlat)
{
    // A bell brought back to 0 dB (with another module keeping the chain
    // running) no longer sounds with its old boost.
    auto processor = makePrepared (48000.0, 512);
    setParameter (*processor, "compIn", 1.0f); // runs the chain without touching a signal under 0 dBFS
    setBand (*processor, 2, corvane::bell, 0, 1000.0f, 12.0f, 1.0f);
    // The 12 dB bell is measured at its own centre, so the whole boost shows.
    EXPECT_NEAR (measuredGainDb (*processor, 1000.0, 48000.0), 12.0, 0.05);
    setParameter (*processor, "eqB2Gain", 0.0f);
    // Both the drawn curve and the audio must come back to flat.
    EXPECT_NEAR (processor->getEqResponseDb (1000.0f), 0.0f, 1.0e-4f);
    EXPECT_NEAR (measuredGainDb (*processor, 1000.0, 48000.0), 0.0, 0.05);

    // Designs kept from earlier blocks equal designs made afresh from the current
    // parameters, also for a band switched off, changed and switched on again.
    setBand (*processor, 7, corvane::bell, 0, 2000.0f, 1.0f, 2.0f);
    // 3.0 is repeated to cover a pass where band 2 does not change, and 0.0 brings it back to
    // flat.
    const float gains[] = { 3.0f, 3.0f, -2.0f, 0.0f, 5.5f };
    for (float gain : gains)
    {
        setParameter (*processor, "eqB2Gain", gain);
        // Band 7 is off for one block, then its frequency changes while it is still off (2300,
        // 2300, 1800, 2000, 2550 Hz across the loop), and then it is switched on again.
        setParameter (*processor, "eqB7On", 0.0f);
        juce::AudioBuffer<float> offBlock (2, 32);
        offBlock.clear();
        juce::MidiBuffer offMidi;
        processor->processBlock (offBlock, offMidi);
        setParameter (*processor, "eqB7Freq", 2000.0f + gain * 100.0f);
        setParameter (*processor, "eqB7On", 1.0f);
        juce::AudioBuffer<float> block (2, 32);
        block.clear();
        juce::MidiBuffer midi;
        processor->processBlock (block, midi);
        // Stage indices 1 and 6 are bands 2 and 7.
        for (int band : { 1, 6 })
            EXPECT_TRUE (sameCoefficients (processor->getEqualiser().getBandStage (band, 0),
                                           corvane::designBiquad (processor->getEqBandType (band),
                                                                  processor->getEqBandFreq (band),
                                                                  processor->getEqBandGain (band),
                                                                  processor->getEqBandQ (band),
                                                                  48000.0)));
    }
}

TEST (CorvaneEqualiser, SoloMonitorFilters)
{
    struct Case
    {
        int type, slope, stages, filter;
        bool butterworth;
        float q;
    };
    // Expected solo filters: cuts get the opposite Butterworth cut, and shelves get eight sections
    // of the opposite cut. Bells and notches get four band-pass sections at a held Q.
    const Case cases[] = {
        { corvane::highCut, 5, 4, corvane::lowCut, true, 1.0f },
        { corvane::lowCut, 2, 2, corvane::highCut, true, 1.0f },
        { corvane::lowShelf, 0, 8, corvane::highCut, true, 1.0f },
        { corvane::highShelf, 0, 8, corvane::lowCut, true, 1.0f },
        { corvane::bell, 0, 4, corvane::bandPass, false, 0.2f }, // solo Q at least 0.35
        { corvane::bell, 0, 4, corvane::bandPass, false, 20.0f }, // at most 18
        { corvane::notch, 0, 4, corvane::bandPass, false, 0.4f }, // at least 0.6
    };
    for (const auto& c : cases)
    {
        auto processor = makePrepared (48000.0, 512);
        setBand (*processor, 3, c.type, c.slope, 1500.0f, 4.0f, c.q);
        setParameter (*processor, "eqSoloOn", 1.0f);
        // Solo band 2 selects the band written as eqB3.
        setParameter (*processor, "eqSoloBand", 2.0f);
        juce::AudioBuffer<float> block (2, 16);
        block.clear();
        juce::MidiBuffer midi;
        processor->processBlock (block, midi);

        const auto& eq = processor->getEqualiser();
        ASSERT_EQ (eq.getSoloStageCount(), c.stages) << c.type;
        // For example, Q 0.2 becomes 0.35, 20 becomes 18, and a notch's 0.4 becomes 0.6.
        const float q = juce::jlimit (c.type == corvane::notch ? 0.6f : 0.35f, 18.0f, c.q);
        for (int k = 0; k < 24; ++k)
        {
            // Stages past the solo count must hold default-constructed sections.
            const auto expected = k < c.stages ? corvane::designBiquad (c.filter, 1500.0f, 0.0f, c.butterworth ? corvane::butterworthQ (k, c.stages) : q, 48000.0)
                                               : corvane::BiquadSection {};
            EXPECT_TRUE (sameCoefficients (eq.getSoloStage (k), expected)) << c.type << " stage " << k;
        }
    }
}

TEST (CorvaneEqualiser, PlacementsAndMonoBlocks)
{
    // Left-only input: a side band changes only the side, so mid (L + R) stays as it was.
    auto processor = makePrepared (48000.0, 512);
    // Stereo mode 2 puts the +9 dB bell on the side signal only.
    setBand (*processor, 1, corvane::bell, 0, 1000.0f, 9.0f, 1.0f, 2);
    auto audio = makeSine (4800, 48000.0, 1000.0, 0.3f);
    audio.clear (1, 0, 4800);
    const auto original = audio;
    processInBlocks (*processor, audio, 512);
    const int d = processor->getLatencySamples();
    for (int n = d; n < 4800; n += 37)
        EXPECT_NEAR (audio.getSample (0, n) + audio.getSample (1, n), original.getSample (0, n - d), 1.0e-5f) << n;
    // Boosting the side raises the left channel's RMS by more than 1.5 times.
    EXPECT_GT (rms (audio.getReadPointer (0), 2400, 4800), 1.5 * rms (original.getReadPointer (0), 2400, 4800));

    // In a one-channel block Mid and Side bands filter like Stereo bands.
    juce::AudioBuffer<float> reference;
    for (int mode : { 0, 1, 2 })
    {
        auto mono = makePrepared (48000.0, 512, 1);
        setBand (*mono, 1, corvane::bell, 0, 1000.0f, 9.0f, 1.0f, mode);
        auto signal = makeSine (2048, 48000.0, 900.0, 0.3f, 1);
        processInBlocks (*mono, signal, 512);
        // The Stereo run gives the reference. The Mid and Side runs must match it bit for bit.
        if (mode == 0)
            reference = signal;
        else
            EXPECT_TRUE (buffersIdentical (signal, reference)) << mode;
    }
}

TEST (CorvaneEqualiser, AccessorsNamesAndFlatResponse)
{
    CorvaneAudioProcessor processor;
    EXPECT_FLOAT_EQ (processor.getEqResponseDb (1000.0f), 0.0f);
    setParameter (processor, "eqEnabled", 0.0f);
    setParameter (processor, "eqB1On", 1.0f);
    setParameter (processor, "eqB1Gain", 6.0f);
    setParameter (processor, "eqB1Freq", 1000.0f);
    setParameter (processor, "eqB12Gain", -4.0f);
    // Band 12 only gets a gain and is never switched on. Band 1's 6 dB shows in the curve although
    // the EQ stage is disabled.
    EXPECT_NEAR (processor.getEqResponseDb (1000.0f), 6.0f, 0.01f); // the curve ignores the stage switch

    // Out-of-range indices are expected to land on the nearest band: −3 reads band 1 and 20 reads
    // band 12, which is off.
    EXPECT_FLOAT_EQ (processor.getEqBandGain (-3), 6.0f);
    EXPECT_FLOAT_EQ (processor.getEqBandGain (20), -4.0f);
    EXPECT_TRUE (processor.isEqBandOn (-3));
    EXPECT_FALSE (processor.isEqBandOn (20));
    // These read the defaults of bands the test never touched.
    EXPECT_EQ (processor.getEqBandType (5), 2);
    EXPECT_FLOAT_EQ (processor.getEqBandFreq (9), 70.0f);

    EXPECT_EQ (CorvaneAudioProcessor::getEqTypeName (0), "Low Cut");
    EXPECT_EQ (CorvaneAudioProcessor::getEqTypeName (9), "All Pass");
    // Out-of-range values are expected to fall back to a default name rather than the nearest
    // entry, so type 10 gives Bell rather than All Pass.
    EXPECT_EQ (CorvaneAudioProcessor::getEqTypeName (10), "Bell");
    EXPECT_EQ (CorvaneAudioProcessor::getEqSlopeName (8), "Brickwall");
    EXPECT_EQ (CorvaneAudioProcessor::getEqSlopeName (-1), "12 dB/oct");
    EXPECT_EQ (CorvaneAudioProcessor::getStereoModeName (1), "Mid");
    EXPECT_EQ (CorvaneAudioProcessor::getStereoModeName (2), "Side");
    EXPECT_EQ (CorvaneAudioProcessor::getStereoModeName (7), "Stereo");
}

TEST (CorvaneEqualiser, StereoVectorPathMatchesTheGeneralPathBitForBit)
{
    corvane::EqBandArray bands;
    for (int b = 0; b < 12; ++b)
    {
        auto& band = bands[(size_t) b];
        // Bands with b mod 3 equal to 1 are off. Bands 0, 5 and 10 are low cuts, 4 and 8 are high
        // shelves, and the rest are bells, all at slope 5.
        band.on = b % 3 != 1;
        band.type = b % 5 == 0 ? corvane::lowCut : (b % 4 == 0 ? corvane::highShelf : corvane::bell);
        band.slope = 5;
        band.frequencyHz = 40.0f * std::pow (1.7f, (float) b);
        band.gainDb = b % 2 == 0 ? 3.0f : -2.0f;
        band.q = 0.8f;
    }

    // Two channels take the vector path, also with state kept for three
    // channels; three channels take the general one.
    corvane::Equaliser stereo, wider, three;
    stereo.prepare (2);
    wider.prepare (3);
    three.prepare (3);
    auto a = makeTestSignal (3000, 48000.0, 2);
    auto w = a;
    auto b = makeTestSignal (3000, 48000.0, 3);
    // The three-channel buffer's first two channels are copies of the stereo signal. Its third
    // carries the 531 Hz tone.
    b.copyFrom (0, 0, a, 0, 0, 3000);
    b.copyFrom (1, 0, a, 1, 0, 3000);
    // Six 500-sample blocks, with designs refreshed before each. Filter state carries between
    // blocks, so any drift would build up.
    for (int start = 0; start < 3000; start += 500)
    {
        for (auto* eq : { &stereo, &wider, &three })
            eq->updateDesigns (bands, 0, 48000.0);
        float* ap[] = { a.getWritePointer (0) + start, a.getWritePointer (1) + start };
        float* wp[] = { w.getWritePointer (0) + start, w.getWritePointer (1) + start };
        float* bp[] = { b.getWritePointer (0) + start, b.getWritePointer (1) + start, b.getWritePointer (2) + start };
        stereo.process (ap, 2, 500, bands);
        wider.process (wp, 2, 500, bands);
        three.process (bp, 3, 500, bands);
    }
    for (int c = 0; c < 2; ++c)
    {
        // All 3000 samples of both channels must match bit for bit, against the three-channel run
        // and against the stereo run whose state was prepared for three channels.
        EXPECT_EQ (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), 3000 * sizeof (float)), 0) << c;
        EXPECT_EQ (std::memcmp (a.getReadPointer (c), w.getReadPointer (c), 3000 * sizeof (float)), 0) << c;
    }
}
