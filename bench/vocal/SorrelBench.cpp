/*
 * Benchmarks the Sorrel processor: whole processBlock runs at 64 and 512 samples with default or
 * heavy parameters, the heap of one prepared instance, and single 64-sample blocks at 96 kHz timed
 * by hand. SingleBlockRig owns the processor, play head and buffer and feeds a steady two-tone
 * signal; singleBlock drives it into a chosen state and then times just one block, keeping the
 * slowest as longest_us.
 */
#include "AudioTestSupport.h"
#include "BlockBenchmark.h"
#include "FloorProcessor.h"
#include "SorrelProcessor.h"

#include <chrono>
#include <malloc.h>

namespace
{
using veldra::test::setPlainValue;

struct SteadyPlayHead : juce::AudioPlayHead
{
    // Reports only a 120 BPM tempo; no position is set, so nothing advances between calls.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        return info;
    }
};

// Every stage at 100, the band on, the MOTION delay, reverb and size at 100.
void applyHeavySetting (SorrelAudioProcessor& processor)
{
    for (const auto* id : { "polish", "air", "sat", "width", "delay", "feedback", "reverb", "reverbSize" })
        setPlainValue (processor.parameters, id, 100.0f);
    setPlainValue (processor.parameters, "bandEnabled", 1.0f);
    setPlainValue (processor.parameters, "bandLow", 300.0f);
    setPlainValue (processor.parameters, "bandHigh", 8000.0f);
    setPlainValue (processor.parameters, "delayMode", 3.0f);
}

void sorrelBlock (benchmark::State& state, bool heavy)
{
    juce::ScopedJuceInitialiser_GUI gui;
    SorrelAudioProcessor processor;
    SteadyPlayHead head;
    processor.setPlayHead (&head);
    if (heavy)
        applyHeavySetting (processor);
    veldra::bench::runProcessBlock (state, processor, 48000.0, (int) state.range (0));
}

// One processor at 96 kHz with 64-sample blocks, heavy setting, fed a steady
// vocal-like signal; times single blocks of interest.
struct SingleBlockRig
{
    static constexpr double rate = 96000.0;
    static constexpr int blockSize = 64;

    SingleBlockRig()
    {
        // The heavy setting is applied before prepareToPlay, the same order sorrelBlock uses with
        // runProcessBlock.
        processor.setPlayHead (&head);
        applyHeavySetting (processor);
        processor.setPlayConfigDetails (2, 2, rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
    }

    void run (int numBlocks)
    {
        for (int b = 0; b < numBlocks; ++b)
            block();
    }

    void block()
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                // position advances once per channel sample, so channel 1 continues 64 samples
                // after channel 0 and each block moves position by 128; for example the first
                // block's right channel starts at t = 64 / 96000.
                const double t = (double) position++ / rate;
                buffer.setSample (c, i, (float) (0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t) + 0.05 * std::sin (2.0 * juce::MathConstants<double>::pi * 3100.0 * t)));
            }
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    double timedBlock()
    {
        const auto start = std::chrono::steady_clock::now();
        block();
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

    SorrelAudioProcessor processor;
    SteadyPlayHead head;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
    int64_t position = 0;
};

enum BlockKind
{
    ordinaryBlock,
    firstBypassedBlock,
    magicCompletionBlock
};

void singleBlock (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    SingleBlockRig rig;
    const auto kind = (BlockKind) state.range (0);
    // Integer division gives 768000 / 64 = 12000 blocks for eight seconds and 288000 / 64 = 4500
    // blocks for three.
    const int eightSeconds = (int) (8.0 * SingleBlockRig::rate) / SingleBlockRig::blockSize;
    const int magicBlocks = (int) (3.0 * SingleBlockRig::rate) / SingleBlockRig::blockSize;
    double longest = 0.0;

    // Fill the whole delay line once, so that a clear would have all of it to do.
    rig.run (eightSeconds + 10);

    for (auto _ : state)
    {
        double seconds = 0.0;
        if (kind == ordinaryBlock)
        {
            seconds = rig.timedBlock();
        }
        else if (kind == firstBypassedBlock)
        {
            // Only the first block after switching bypass on is timed; the 12010 untimed blocks
            // after switching it off refill the delay line so every iteration bypasses the same
            // full state.
            setPlainValue (rig.processor.parameters, "bypass", 1.0f);
            seconds = rig.timedBlock();
            setPlainValue (rig.processor.parameters, "bypass", 0.0f);
            rig.run (eightSeconds + 10);
        }
        else
        {
            rig.processor.startMagicAnalysis();
            // 4499 blocks run untimed so the timed block is the 4500th, three seconds in; the
            // status check below fails the case if the pass had not completed on it.
            rig.run (magicBlocks - 1);
            seconds = rig.timedBlock();
            if (rig.processor.getMagicStatusText() != "MAGIC APPLIED")
                state.SkipWithError ("the timed block did not complete the pass");
            // Restores the heavy parameters so the next iteration starts from the same setting.
            applyHeavySetting (rig.processor);
        }
        longest = std::max (longest, seconds);
        // With UseManualTime this is the only time reported, so the untimed preparation in each
        // branch is excluded.
        state.SetIterationTime (seconds);
    }
    state.counters["longest_us"] = longest * 1.0e6;
}
} // namespace

static void BM_SorrelAllZero (benchmark::State& state)
{
    sorrelBlock (state, false);
}
static void BM_SorrelHeavy (benchmark::State& state)
{
    sorrelBlock (state, true);
}
static void BM_SorrelSingleBlock96k64 (benchmark::State& state)
{
    singleBlock (state);
}

// The heap one instance holds after prepareToPlay at 48 kHz.
static void BM_SorrelInstanceMemory (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    veldra::bench::reportInstanceMemory (state, []
                                         { return std::make_unique<SorrelAudioProcessor>(); });
}

BENCHMARK (BM_SorrelInstanceMemory)->Iterations (1);
BENCHMARK (BM_SorrelAllZero)->Arg (64)->Arg (512);
BENCHMARK (BM_SorrelHeavy)->Arg (64)->Arg (512);
// Each BlockKind value selects a branch of singleBlock; twenty iterations give twenty timed blocks
// per kind.
BENCHMARK (BM_SorrelSingleBlock96k64)->Arg (ordinaryBlock)->Arg (firstBypassedBlock)->Arg (magicCompletionBlock)->UseManualTime()->Iterations (20);

BENCHMARK_MAIN();
