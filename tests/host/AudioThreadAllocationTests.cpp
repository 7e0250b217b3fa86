#include "AllocationCounter.h"
#include "BuiltPlugins.h"
#include "TestPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <semaphore>
#include <sstream>
#include <thread>

namespace
{
constexpr int preparedMaximum = 1024;

// One block as the processing thread ran it, with the allocator calls it made.
struct CountedBlock
{
    const char* layout;
    double rate;
    int samples;
    const char* step;
    int allocations;
    int frees;
};

// What the host does before a pair of blocks.
struct Step
{
    const char* name;
    bool moveParameters;
    bool bypass;
};
constexpr Step steps[] = {
    { "steady", false, false },
    { "parameters moved", true, false },
    { "bypassed", false, true },
    { "bypass off, parameters moved", true, false },
};

bool isABypass (juce::AudioPluginInstance& p, juce::AudioProcessorParameter& parameter)
{
    return &parameter == p.getBypassParameter() || parameter.getName (100) == "Bypass";
}

// The plug-in's parameters (its lookahead, band switches and all) moved to
// values of their own for this move; its bypasses set apart.
void moveParameters (juce::AudioPluginInstance& p, int move)
{
    const auto& parameters = p.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
        if (! isABypass (p, *parameters[i]))
            parameters[i]->setValue (std::fmod (0.37f + 0.29f * (float) i + 0.53f * (float) move, 1.0f));
}

void setPluginBypass (juce::AudioPluginInstance& p, bool on)
{
    for (auto* parameter : p.getParameters())
        if (parameter != p.getBypassParameter() && isABypass (p, *parameter))
            parameter->setValue (on ? 1.0f : 0.0f);
}

// A host's audio thread: it lives through every prepare and runs what it is given.
class AudioThread
{
public:
    ~AudioThread()
    {
        job = nullptr;
        start.release();
        thread.join();
    }

    void run (std::function<void()> work)
    {
        job = std::move (work);
        start.release();
        done.acquire();
    }

private:
    std::function<void()> job;
    std::binary_semaphore start { 0 }, done { 0 };
    std::thread thread { [this]
                         {
                             for (start.acquire(); job != nullptr; start.acquire())
                             {
                                 job();
                                 done.release();
                             }
                         } };
};

// One block of every size in every step on the audio thread, counting only
// inside processBlock.
void runBlocks (AudioThread& audio, juce::AudioPluginInstance& p, const char* layout, int channels, double rate, std::vector<CountedBlock>& counted)
{
    veldra::test::TestPlayHead head;
    head.bpm = 120.0;
    head.ppq = 0.0;
    p.setPlayHead (&head);

    audio.run ([&]
               {
        juce::AudioBuffer<float> buffer (channels, preparedMaximum);
        juce::MidiBuffer midi;
        juce::Random random (11);
        int move = 0;
        for (const int samples : { 1, 64, 512, preparedMaximum })
            for (const auto& step : steps)
            {
                if (step.moveParameters)
                    moveParameters (p, ++move);
                setPluginBypass (p, step.bypass);
                for (int pass = 0; pass < 2; ++pass)
                {
                    for (int c = 0; c < channels; ++c)
                        for (int n = 0; n < samples; ++n)
                            buffer.setSample (c, n, random.nextFloat() - 0.5f);
                    juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), channels, samples);
                    int allocations = 0, frees = 0;
                    {
                        const veldra::test::ScopedAllocationCount counter;
                        if (step.bypass)
                            p.processBlockBypassed (block, midi);
                        else
                            p.processBlock (block, midi);
                        allocations = counter.count();
                        frees = counter.frees();
                    }
                    counted.push_back ({ layout, rate, samples, step.name, allocations, frees });
                    *head.ppq += samples / rate * *head.bpm / 60.0;
                }
            } });
    p.setPlayHead (nullptr);
}

// An instance's first block, left out of the count: JUCE's hosting fills its
// own per-bus channel lists then, and the dynamic loader gives the audio
// thread its share of the bundle's thread-local storage on first use, one
// allocation for the thread's life. Every later block counts, the first after
// each later prepare included.
void runFirstBlock (AudioThread& audio, juce::AudioPluginInstance& p, int channels)
{
    audio.run ([&]
               {
        moveParameters (p, 0);
        juce::AudioBuffer<float> buffer (channels, preparedMaximum);
        buffer.clear();
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi); });
}

class AudioThreadAllocationTest : public ::testing::TestWithParam<ExpectedPlugin>
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, GetParam().bundle);
        if (types.isEmpty())
            return nullptr;
        juce::String error;
        return format.createInstanceFromDescription (*types[0], 44100.0, preparedMaximum, error);
    }
};
} // namespace

// Nothing in the bundle, the framework's wrapper included, calls the
// allocator on the thread that processes: no allocation and no free in any
// block, whatever the layout, rate, block size, parameters or bypass.
TEST_P (AudioThreadAllocationTest, NoAllocatorCallWhileProcessing)
{
    struct Layout
    {
        const char* name;
        juce::AudioChannelSet set;
    };
    AudioThread audio;
    std::vector<CountedBlock> counted;
    counted.reserve (512);
    for (const auto& [name, set] : { Layout { "stereo", juce::AudioChannelSet::stereo() }, Layout { "mono", juce::AudioChannelSet::mono() } })
    {
        auto p = load();
        ASSERT_NE (p, nullptr) << GetParam().bundle;
        if (GetParam().name == "CORVANE")
        {
            ASSERT_TRUE (std::any_of (p->getParameters().begin(), p->getParameters().end(), [] (auto* q)
                                      { return q->getName (100) == "Limiter Lookahead"; }));
        }
        juce::AudioPluginInstance::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        ASSERT_TRUE (p->setBusesLayout (layout)) << name;

        for (const double rate : { 44100.0, 48000.0, 96000.0 })
        {
            p->prepareToPlay (rate, preparedMaximum);
            if (rate == 44100.0)
                runFirstBlock (audio, *p, set.size());
            runBlocks (audio, *p, name, set.size(), rate, counted);
            p->releaseResources();
        }
    }

    ASSERT_EQ (counted.size(), 2u * 3u * 4u * std::size (steps) * 2u);
    int blocks = 0, allocations = 0, frees = 0;
    std::ostringstream firstBlocks;
    for (const auto& block : counted)
        if (block.allocations != 0 || block.frees != 0)
        {
            if (++blocks <= 8)
                firstBlocks << "\n  " << block.layout << ", " << block.rate << " Hz, " << block.samples << " samples, " << block.step
                            << ": " << block.allocations << " allocations, " << block.frees << " frees";
            allocations += block.allocations;
            frees += block.frees;
        }
    EXPECT_EQ (blocks, 0) << allocations << " allocations and " << frees << " frees in " << blocks << " of " << counted.size()
                          << " blocks; the first:" << firstBlocks.str();
}

INSTANTIATE_TEST_SUITE_P (Bundles, AudioThreadAllocationTest, ::testing::ValuesIn (builtPlugins), [] (const auto& test)
                          { return test.param.name; });
