#pragma once

#include "BlockBenchmark.h"
#include "DspPrimitives.h"
#include "StubProcessor.h"

#include <array>
#include <cmath>

namespace veldra::bench
{
// The floor the plug-ins are measured against: a processor that runs one
// biquad (a 1 kHz low-pass) per channel-sample and nothing else, driven
// through processBlock like the products.
class FloorProcessor : public test::StubProcessor
{
public:
    FloorProcessor()
        : StubProcessor (BusesProperties()
                             .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                             .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
    }

    const juce::String getName() const override { return "Floor"; }

    void prepareToPlay (double sampleRate, int) override
    {
        const double w = 2.0 * juce::MathConstants<double>::pi * 1000.0 / sampleRate;
        const double alpha = std::sin (w) / (2.0 * 0.7071);
        const double a0 = 1.0 + alpha;
        const double b = (1.0 - std::cos (w)) / 2.0;
        coefficients = { (float) (b / a0), (float) (2.0 * b / a0), (float) (b / a0), (float) (-2.0 * std::cos (w) / a0), (float) ((1.0 - alpha) / a0) };
        states = {};
    }

    using juce::AudioProcessor::processBlock;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        juce::ScopedNoDenormals noDenormals;
        const int channels = std::min (buffer.getNumChannels(), (int) states.size());
        for (int c = 0; c < channels; ++c)
        {
            float* samples = buffer.getWritePointer (c);
            auto state = states[(size_t) c];
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                samples[i] = dsp::biquadStep (samples[i], coefficients, state);
            states[(size_t) c] = state;
        }
    }

private:
    dsp::BiquadCoefficients coefficients;
    std::array<dsp::BiquadState, 2> states {};
};

} // namespace veldra::bench

// Including this header adds the floor to a benchmark program, at 48 kHz
// stereo, so that every run shows its cases next to it.
static void BM_Floor (benchmark::State& state)
{
    veldra::bench::FloorProcessor processor;
    veldra::bench::runProcessBlock (state, processor, 48000.0, (int) state.range (0));
}
BENCHMARK (BM_Floor)->Arg (64)->Arg (512);
