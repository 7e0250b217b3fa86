#pragma once

#include "BrevantEditor.h"
#include "BrevantTestSupport.h"
#include "PixelExpectations.h"
#include "TestEnvironment.h"

#include <vector>

// An open editor, owned by the test so that it closes before the processors
// declared ahead of it go away; it reaches the controls and state that the
// editor keeps private.
struct BrevantEditorInspector
{
    std::unique_ptr<BrevantAudioProcessorEditor> owned;
    BrevantAudioProcessorEditor* e = nullptr;

    BrevantAudioProcessorEditor& editor() { return *e; }
    void tick() { e->timerCallback(); }
    juce::Image snapshot() { return e->createComponentSnapshot (e->getLocalBounds(), true, 1.0f); }
    // The next paint draws the editor's kept pixels afresh, as a window opened now does.
    void dropKeptPixels() { e->backdropLayer.forget(); }

    juce::TextButton& series() { return e->seriesButton; }
    juce::TextButton& settings() { return e->settingsButton; }
    juce::TextButton& back() { return e->backButton; }
    juce::TextButton& scale (int i) { return e->scaleButtons[(size_t) i]; }
    juce::TextButton& refresh (int i) { return e->meterRefreshButtons[(size_t) i]; }
    juce::TextButton& reset() { return e->resetButton; }
    juce::TextButton& scan() { return e->scanButton; }
    juce::TextButton& apply() { return e->applyButton; }
    juce::TextButton& undo() { return e->undoButton; }
    juce::TextButton& report() { return e->reportButton; }
    juce::ComboBox& modeBox() { return e->modeBox; }
    juce::ComboBox& roleBox() { return e->roleBox; }
    juce::ComboBox& targetBox() { return e->targetBox; }
    juce::Slider& mixGainKnob() { return e->mixGainKnob; }
    juce::Slider& balanceKnob() { return e->balanceKnob; }
    juce::Label& targetDescription() { return e->targetDescriptionLabel; }
    juce::Label& targetStage() { return e->targetStageLabel; }
    juce::Label& mixGainValue() { return e->mixGainLabel; }
    juce::Label& balanceValue() { return e->balanceLabel; }
    juce::Label& level() { return e->levelLabel; }
    juce::Label& sync() { return e->syncLabel; }
    juce::Label& status() { return e->statusLabel; }
    juce::Label& count() { return e->hubCountLabel; }
    juce::Label& page() { return e->pageLabel; }
    juce::TextEditor& reportView() { return e->reportView; }
    juce::Label& rowName (int i) { return e->rowNameLabels[(size_t) i]; }
    juce::Label& rowLevel (int i) { return e->rowLevelLabels[(size_t) i]; }
    juce::Label& rowGain (int i) { return e->rowGainLabels[(size_t) i]; }
    juce::Slider& rowSlider (int i) { return e->rowGainSliders[(size_t) i]; }
    juce::uint64 rowId (int i) const { return e->rowInstanceIds[(size_t) i]; }
    int timerInterval() const { return e->getTimerInterval(); }
    int refreshHz() const { return e->meterRefreshHz; }
    bool settingsShown() const { return e->settingsShown; }
    bool reportShown() const { return e->reportShown; }
};

namespace brevant::test
{
// An editor on one of a few processors of the same process, with the
// monitor query and the clock under the test's control.
class BrevantEditorTest : public BrevantTest
{
protected:
    // Every editor sees a 60 Hz monitor unless a test says otherwise.
    void SetUp() override
    {
        BrevantTest::SetUp();
        BrevantAudioProcessorEditor::setMonitorRateQueryForTesting ([]
                                                                    { return 60.0; });
    }

    void TearDown() override
    {
        BrevantAudioProcessorEditor::setMonitorRateQueryForTesting (nullptr);
    }

    static BrevantEditorInspector open (BrevantAudioProcessor& processor)
    {
        BrevantEditorInspector inspector;
        inspector.owned.reset (static_cast<BrevantAudioProcessorEditor*> (processor.createEditor()));
        inspector.e = inspector.owned.get();
        return inspector;
    }

    // Channels named "Track 1" ... with nothing on them.
    std::vector<std::unique_ptr<BrevantAudioProcessor>> makeChannels (int count)
    {
        std::vector<std::unique_ptr<BrevantAudioProcessor>> channels;
        for (int i = 0; i < count; ++i)
            channels.push_back (makeChannel ("Track " + juce::String (i + 1)));
        return channels;
    }

    // Settles a channel's live meters on a sine of the given RMS level (four
    // whole periods per block, so every block measures the same).
    static void playAt (BrevantAudioProcessor& channel, float rmsDb)
    {
        prepare (channel, 48000.0, 512);
        runBlocks (channel, 80, 512, sine (375.0, 48000.0, juce::Decibels::decibelsToGain (rmsDb) * std::sqrt (2.0f)));
    }

    static float raw (BrevantAudioProcessor& processor, const char* id)
    {
        return processor.parameters.getRawParameterValue (id)->load();
    }
};

inline void expectColourNear (juce::Colour actual, juce::Colour expected, const std::string& where, int tolerance = 3)
{
    veldra::test::expectColourNear (actual, expected, juce::String (where), tolerance, veldra::test::ChannelsCompared::colourAndAlpha);
}

// Colours painted on top of each other, from the bottom up.
inline juce::Colour layered (std::initializer_list<juce::Colour> layers)
{
    juce::Colour result = juce::Colours::transparentBlack;
    for (const auto& layer : layers)
        result = result.overlaidWith (layer);
    return result;
}

inline juce::Colour argb (juce::uint32 value)
{
    return juce::Colour (value);
}

// Turns the wheel over `target` at a point given in the editor's design units.
inline void turnWheel (juce::Component& editor, juce::Component& target, juce::Point<float> inEditor, float deltaY)
{
    const auto position = target.getLocalPoint (&editor, inEditor);
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), position, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target, now, position, now, 0, false);
    target.mouseWheelMove (event, juce::MouseWheelDetails { 0.0f, deltaY, false, false, false });
}
}
