#include "CorvaneEditor.h"
#include "CorvaneHeavySetting.h"
#include "CorvaneParameters.h"
#include "RepaintingWindow.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

// One repaint of the whole editor (background, panels, child components and
// the module display) per page, at the design size and at 150 % through a
// scale transform, in the software renderer. The processor has run a second
// of a wide stereo signal at the heavy setting first, so that the analyser,
// the meters and the vectorscope all have something to draw.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
const char* const pageNames[] = { "eq", "compressor", "saturation", "imaging", "limiter" };

struct PaintedEditor
{
    juce::ScopedJuceInitialiser_GUI gui;
    CorvaneAudioProcessor processor;
    std::unique_ptr<CorvaneAudioProcessorEditor> editor;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
    juce::Random random { 99 };
    juce::int64 played = 0;

    explicit PaintedEditor (int page)
    {
        corvane::test::applyHeavySetting (processor);
        processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        play ((int) sampleRate);
        processor.computeSpectrum();

        editor = std::make_unique<CorvaneAudioProcessorEditor> (processor);
        editor->showPage (page);
    }

    // Runs about this many samples of a wide stereo signal through the processor.
    void play (int samples)
    {
        for (int done = 0; done < samples; done += blockSize)
        {
            for (int n = 0; n < blockSize; ++n)
            {
                const auto t = (double) (played + n) / sampleRate;
                const auto mid = 0.35f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t);
                const auto side = 0.15f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1730.0 * t) + 0.08f * (random.nextFloat() - 0.5f);
                buffer.setSample (0, n, mid + side);
                buffer.setSample (1, n, mid - side);
            }
            processor.processBlock (buffer, midi);
            played += blockSize;
        }
    }

    // Paints the editor into an image of its size times the scale.
    void paintInto (juce::Image& image, float scale)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        editor->paintEntireComponent (g, true);
    }

    juce::Image makeImage (float scale) const
    {
        return juce::Image (juce::Image::ARGB, juce::roundToInt ((float) editor->getWidth() * scale), juce::roundToInt ((float) editor->getHeight() * scale), true, juce::SoftwareImageType());
    }
};

// One timer tick of an editor playing music: the processor runs the audio
// of one 60 FPS tick (untimed), then the tick itself (spectrum pull, control
// refresh, frame; timed unless paintOnly) and the paint of the areas it
// asked for, clipped to them, as the window paints them.
void editorTick (benchmark::State& state)
{
    const auto page = (int) state.range (0);
    const auto scale = (float) state.range (1) / 100.0f;
    const auto paintOnly = state.range (2) != 0;
    PaintedEditor painted (page);
    painted.editor->setUiScale (scale);
    veldra::test::RepaintingWindow screen (*painted.editor);
    for (auto _ : state)
    {
        state.PauseTiming();
        painted.play (800);
        if (paintOnly)
            painted.editor->timerCallback();
        state.ResumeTiming();

        if (! paintOnly)
            painted.editor->timerCallback();
        screen.paintRequested();
        benchmark::ClobberMemory();
    }
    state.SetLabel (pageNames[page]);
}

void editorRepaint (benchmark::State& state)
{
    const auto page = (int) state.range (0);
    const auto scale = (float) state.range (1) / 100.0f;
    PaintedEditor painted (page);
    auto image = painted.makeImage (scale);
    for (auto _ : state)
    {
        painted.paintInto (image, scale);
        benchmark::ClobberMemory();
    }
    state.SetLabel (pageNames[page]);
}

// Writes one PNG per page and scale into a folder (the third frame of a
// fresh editor, so that the gliding analyser trace and scope zoom settle the
// same way in every build), for before-and-after comparisons: each page as
// set up above, each page with its module switched off, the imaging page with
// a band soloed, and the settings page.
int writeSnapshots (const juce::File& folder)
{
    struct Variant
    {
        juce::String name;
        int page;
        std::function<void (PaintedEditor&)> setUp;
    };
    const auto setPlain = [] (PaintedEditor& painted, const char* id, float value)
    {
        auto* parameter = painted.processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    };
    std::vector<Variant> variants;
    for (int page = 0; page < CorvaneAudioProcessorEditor::numPages; ++page)
    {
        variants.push_back ({ "page" + juce::String (page), page, {} });
        variants.push_back ({ "page" + juce::String (page) + "-off", page, [page, setPlain] (PaintedEditor& painted)
                              { setPlain (painted, corvane::params::moduleSwitches[(size_t) page]->id, 0.0f); } });
    }
    variants.push_back ({ "page3-solo", 3, [setPlain] (PaintedEditor& painted)
                          {
                              setPlain (painted, "imageSoloOn", 1.0f);
                              setPlain (painted, "imageSoloBand", 2.0f);
                          } });
    variants.push_back ({ "settings", 0, [] (PaintedEditor& painted)
                          { painted.editor->getSettingsButton().onClick(); } });

    folder.createDirectory();
    for (const auto& variant : variants)
    {
        for (const auto scale : { 1.0f, 1.5f })
        {
            PaintedEditor painted (variant.page);
            if (variant.setUp != nullptr)
                variant.setUp (painted);
            auto image = painted.makeImage (scale);
            for (int i = 0; i < 3; ++i)
                painted.editor->advanceFrame();
            painted.paintInto (image, scale);
            const auto file = folder.getChildFile (variant.name + "-" + juce::String (juce::roundToInt (scale * 100.0f)) + ".png");
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat png;
            if (! out.openedOk() || ! png.writeImageToStream (image, out))
                return 1;
        }
    }
    return 0;
}
} // namespace

BENCHMARK (editorRepaint)->ArgsProduct ({ { 0, 1, 2, 3, 4 }, { 100, 150 } })->ArgNames ({ "page", "scale" })->Unit (benchmark::kMillisecond);
BENCHMARK (editorTick)->ArgsProduct ({ { 0, 1, 2, 3, 4 }, { 100, 150 }, { 0, 1 } })->ArgNames ({ "page", "scale", "paintOnly" })->Unit (benchmark::kMillisecond);

// "--png FOLDER" writes the snapshots instead of timing.
int main (int argc, char** argv)
{
    if (argc == 3 && std::strcmp (argv[1], "--png") == 0)
        return writeSnapshots (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
