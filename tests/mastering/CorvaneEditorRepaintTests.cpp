#include "CorvaneEditorTestSupport.h"
#include "CorvaneHeavySetting.h"
#include "CorvaneParameters.h"
#include "RepaintingWindow.h"

#include <cmath>
#include <functional>

using corvane::test::EditorFixture;
using veldra::test::differingPixels;
using veldra::test::RepaintingWindow;

namespace
{
struct CorvaneEditorRepaint : EditorFixture
{
    static constexpr int blockSize = 512;
    juce::MidiBuffer midi;

    CorvaneEditorRepaint()
    {
        processor.setPlayConfigDetails (2, 2, 48000.0, blockSize);
        processor.prepareToPlay (48000.0, blockSize);
    }

    // Two blocks of a wide stereo mix whose level and balance follow the tick,
    // loud enough on most ticks to make the compressor and limiter work; the
    // level set 0 plays silence.
    void play (int tick, float level)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int block = 0; block < 2; ++block)
        {
            for (int n = 0; n < blockSize; ++n)
            {
                const auto t = (double) ((tick * 2 + block) * blockSize + n) / 48000.0;
                const auto mid = level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * (90.0 + 40.0 * tick) * t);
                const auto side = 0.4f * level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 2300.0 * t);
                buffer.setSample (0, n, mid + side * (float) (tick % 3));
                buffer.setSample (1, n, mid - side);
            }
            processor.processBlock (buffer, midi);
        }
    }
};

// Each tick of a running editor, drawn as a window draws it (only the areas
// the tick asked for), must leave the window as one whole repaint draws it.
struct Variant
{
    const char* name;
    int page;
    std::function<void (CorvaneEditorRepaint&)> setUp;
};
} // namespace

TEST_F (CorvaneEditorRepaint, EveryTickDrawsWhatAWholeRepaintDraws)
{
    corvane::test::applyHeavySetting (processor);
    std::vector<Variant> variants;
    for (int page = 0; page < CorvaneAudioProcessorEditor::numPages; ++page)
        variants.push_back ({ "page", page, {} });
    variants.push_back ({ "EQ switched off", 0, [] (CorvaneEditorRepaint& t)
                          { t.setPlain ("eqEnabled", 0.0f); } });
    variants.push_back ({ "imaging switched off", 3, [] (CorvaneEditorRepaint& t)
                          { t.setPlain ("imgEnabled", 0.0f); } });
    variants.push_back ({ "imaging with a band soloed", 3, [] (CorvaneEditorRepaint& t)
                          {
                              t.setPlain ("imageSoloOn", 1.0f);
                              t.setPlain ("imageSoloBand", 1.0f);
                          } });
    variants.push_back ({ "settings", 0, [] (CorvaneEditorRepaint& t)
                          { t.editor->getSettingsButton().onClick(); } });

    const float levels[] = { 0.5f, 0.9f, 0.0f, 0.3f, 0.7f, 0.7f };
    for (const auto scale : { 1.0f, 1.5f })
        for (const auto& variant : variants)
        {
            editor = std::make_unique<CorvaneAudioProcessorEditor> (processor);
            editor->setUiScale (scale);
            editor->showPage (variant.page);
            if (variant.setUp != nullptr)
                variant.setUp (*this);
            RepaintingWindow screen (*editor);

            for (int tick = 0; tick < (int) std::size (levels); ++tick)
            {
                play (tick, levels[tick]);
                // A knob's parameter moves on one tick, as host automation would move it.
                if (tick == 3)
                    setPlain ("limiterGain", 4.0f + scale);
                editor->timerCallback();
                screen.paintRequested (RepaintingWindow::Beneath::marker);
                ASSERT_EQ (differingPixels (screen.image(), screen.wholeRender()), 0) << variant.name << " " << variant.page << " at " << scale << ", tick " << tick;
            }

            setPlain ("eqEnabled", 1.0f);
            setPlain ("imgEnabled", 1.0f);
            setPlain ("imageSoloOn", 0.0f);
        }
}

// A tick that finds nothing changed asks for nothing to be drawn, on every
// page: first on a processor that never played, then once the display has
// settled after the music stopped.
TEST_F (CorvaneEditorRepaint, ATickThatChangesNothingDrawsNothing)
{
    for (int page = 0; page < CorvaneAudioProcessorEditor::numPages; ++page)
    {
        editor->showPage (page);
        RepaintingWindow screen (*editor);
        editor->timerCallback();
        screen.paintRequested (RepaintingWindow::Beneath::marker);
        for (int tick = 0; tick < 3; ++tick)
        {
            editor->timerCallback();
            EXPECT_TRUE (screen.requested().isEmpty()) << "page " << page << ", tick " << tick << ": " << screen.requested().getBounds().toString();
            screen.paintRequested (RepaintingWindow::Beneath::marker);
        }
    }

    for (int tick = 0; tick < 8; ++tick)
        play (tick, 0.6f);
    for (int page = 0; page < CorvaneAudioProcessorEditor::numPages; ++page)
    {
        editor->showPage (page);
        RepaintingWindow screen (*editor);
        // The analyser trace, the spectrum and the scope's zoom glide to rest
        // within a few hundred ticks; the spectrum moves on every second tick.
        int ticks = 0, quietTicks = 0;
        while (quietTicks < 4 && ++ticks < 2000)
        {
            editor->timerCallback();
            quietTicks = screen.requested().isEmpty() ? quietTicks + 1 : 0;
            screen.paintRequested (RepaintingWindow::Beneath::marker);
        }
        EXPECT_LT (ticks, 2000) << "page " << page << " never settles";
        for (int tick = 0; tick < 3; ++tick)
        {
            editor->timerCallback();
            EXPECT_TRUE (screen.requested().isEmpty()) << "page " << page << " after settling, tick " << tick;
        }
    }
}

// The EQ page keeps its grid, 0 dB line and decibel scale with the frame:
// lighting the line under the pointer or narrowing the display range must
// show as it does in an editor that never drew its frame before.
TEST_F (CorvaneEditorRepaint, TheKeptFrameFollowsTheEqScale)
{
    const auto render = [] (CorvaneAudioProcessorEditor& e)
    { return e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f); };

    editor->showPage (0);
    const auto before = render (*editor);
    const auto pointer = editor->getModuleDisplay().displayBounds().getCentre().toFloat() + juce::Point<float> (60.0f, 40.0f);
    const auto narrowAndPoint = [pointer] (CorvaneAudioProcessorEditor& e)
    {
        auto& eq = e.getModuleDisplay().eq();
        eq.setDisplayRange (3);
        eq.pointer().followed = true;
        eq.pointer().position = pointer;
    };
    narrowAndPoint (*editor);
    const auto after = render (*editor);

    CorvaneAudioProcessorEditor fresh (processor);
    fresh.showPage (0);
    narrowAndPoint (fresh);
    EXPECT_GT (differingPixels (before, after), 0);
    EXPECT_EQ (differingPixels (after, render (fresh)), 0);
}
