/*
 * Times the RILVO_TEST processor through the shared processBlock harness at 0 % and 100 % swing,
 * with a play head whose position advances, and reports one instance's heap after preparation;
 * including the floor header adds its baseline cases to this program.
 */
#include "BlockBenchmark.h"
#include "FloorProcessor.h"
#include "SwingProcessor.h"

namespace
{
// A play head running at a steady tempo, so the grid moves as in a host.
struct SteadyPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setPpqPosition (ppq);
        // ppq is mutable because getPosition is const; each call moves it 0.01 quarter notes on,
        // whatever the block size.
        ppq += 0.01;
        return info;
    }
    mutable double ppq = 0.0;
};

void swingBlock (benchmark::State& state, float swingPercent)
{
    juce::ScopedJuceInitialiser_GUI gui;
    RILVO_TESTAudioProcessor processor;
    SteadyPlayHead head;
    processor.setPlayHead (&head);
    auto* swing = processor.parameters.getParameter ("swing");
    swing->setValueNotifyingHost (swing->convertTo0to1 (swingPercent));
    veldra::bench::runProcessBlock (state, processor, 48000.0, (int) state.range (0));
}
}

static void BM_SwingDefaults (benchmark::State& state)
{
    swingBlock (state, 0.0f);
}
static void BM_SwingFull (benchmark::State& state)
{
    swingBlock (state, 100.0f);
}

static void BM_SwingInstanceMemory (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    veldra::bench::reportInstanceMemory (state, []
                                         { return std::make_unique<RILVO_TESTAudioProcessor>(); });
}

// reportInstanceMemory expects a single iteration.
BENCHMARK (BM_SwingInstanceMemory)->Iterations (1);
BENCHMARK (BM_SwingDefaults)->Arg (64)->Arg (512);
BENCHMARK (BM_SwingFull)->Arg (64)->Arg (512);

BENCHMARK_MAIN();
