// Opens a plug-in's editor in a window of its own while music plays through
// the plug-in in real time, and reports what the open editor costs: the
// process's CPU time per second of wall time with the editor open less that
// with it closed, over interleaved rounds, and the UI thread's time per frame
// the editor draws (the timer's work and the paint together).
//
//   EditorCpuBench --bundle build/mastering/Corvane_artefacts/Release/VST3/CORVANE.vst3
//                  [--layout single|hub|channel] [--click X,Y ...]
//                  [--rounds 5] [--seconds 3] [--settle 1] [--name TEXT]
//
// --click: a left click at window pixel X,Y after each opening, in order
// (a page tab, a GUI size button); the pointer then leaves the window.
// Run it under a display of its own (xvfb-run -a) and pinned to one core (taskset).

#include "HostedSession.h"
#include "MessageLoop.h"
#include "ScreenWatch.h"

#include <algorithm>
#include <ctime>
#include <iostream>

namespace
{
struct Options
{
    juce::File bundle;
    HostedSession::Layout layout = HostedSession::Layout::single;
    std::vector<juce::Point<int>> clicks;
    int rounds = 5;
    double seconds = 3.0, settleSeconds = 1.0;
    juce::String name;
};

bool parse (int argc, char** argv, Options& o)
{
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String key (argv[i]), value (argv[i + 1]);
        if (key == "--bundle")
            o.bundle = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (key == "--layout" && (value == "single" || value == "hub" || value == "channel"))
            o.layout = value == "hub" ? HostedSession::Layout::hub : value == "channel" ? HostedSession::Layout::channel
                                                                                        : HostedSession::Layout::single;
        else if (key == "--click" && value.containsChar (','))
            o.clicks.push_back ({ value.upToFirstOccurrenceOf (",", false, false).getIntValue(), value.fromFirstOccurrenceOf (",", false, false).getIntValue() });
        else if (key == "--rounds")
            o.rounds = std::max (1, value.getIntValue());
        else if (key == "--seconds")
            o.seconds = std::max (0.5, value.getDoubleValue());
        else if (key == "--settle")
            o.settleSeconds = std::max (0.0, value.getDoubleValue());
        else if (key == "--name")
            o.name = value;
        else
            return false;
    }
    if (o.name.isEmpty())
        o.name = o.bundle.getFileNameWithoutExtension();
    return o.bundle.isDirectory();
}

// The message loop as a host runs it: asleep until an event or a timer is
// due (a wake-up every 50 ms ends the run on time).
void runMessageLoopFor (double seconds)
{
    struct WakeUp : juce::Timer
    {
        void timerCallback() override {}
    } wakeUp;
    wakeUp.startTimer (50);
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

double cpuSeconds (clockid_t clock)
{
    timespec t {};
    clock_gettime (clock, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

// One measuring window: CPU as a share of one core, frames per second and
// the share of the window each frame draws.
struct Window
{
    double process = 0.0, uiThread = 0.0, framesPerSecond = 0.0, areaPerFrame = 0.0;
};

Window measure (double seconds, ScreenWatch* watch, double windowPixels)
{
    if (watch != nullptr)
        watch->takeFrames();
    const auto wallStart = juce::Time::getMillisecondCounterHiRes();
    const auto processStart = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID);
    const auto threadStart = cpuSeconds (CLOCK_THREAD_CPUTIME_ID);
    runMessageLoopFor (seconds);
    const auto wall = (juce::Time::getMillisecondCounterHiRes() - wallStart) / 1000.0;

    Window w;
    w.process = (cpuSeconds (CLOCK_PROCESS_CPUTIME_ID) - processStart) / wall;
    w.uiThread = (cpuSeconds (CLOCK_THREAD_CPUTIME_ID) - threadStart) / wall;
    if (watch != nullptr)
    {
        const auto frames = watch->takeFrames();
        w.framesPerSecond = frames.count / wall;
        w.areaPerFrame = frames.count > 0 ? frames.pixels / frames.count / windowPixels : 0.0;
    }
    return w;
}

struct Spread
{
    double median = 0.0, low = 0.0, high = 0.0;
};

Spread spreadOf (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const auto n = values.size();
    return { n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]), values.front(), values.back() };
}

juce::String percent (double share)
{
    return juce::String (share * 100.0, 1) + " %";
}

// A host's window for the plug-in's editor, at the screen's top left.
struct EditorWindow : juce::DocumentWindow
{
    EditorWindow()
        : juce::DocumentWindow ("EditorCpuBench", juce::Colours::black, 0)
    {
        setUsingNativeTitleBar (true);
        setTopLeftPosition (0, 0);
    }
};
} // namespace

int main (int argc, char** argv)
{
    Options options;
    if (! parse (argc, argv, options))
    {
        std::cerr << "usage: EditorCpuBench --bundle PATH.vst3 [--layout single|hub|channel] [--click X,Y ...] [--rounds N] [--seconds S] [--settle S] [--name TEXT]\n";
        return 2;
    }

    ScreenWatch::ignoreXErrors();
    juce::ScopedJuceInitialiser_GUI gui;
    HostedSession session (options.bundle, options.layout);
    if (session.getError().isNotEmpty())
    {
        std::cerr << session.getError() << "\n";
        return 1;
    }
    session.startPlaying();

    EditorWindow window;
    ScreenWatch watch ((unsigned long) window.getPeer()->getNativeHandle());
    auto& instance = session.getShownInstance();
    std::vector<double> added, uiPerFrame, framesPerSecond, area;
    int lateBlocks = 0;
    juce::Rectangle<int> editorSize;

    for (int round = 0; round < options.rounds; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
        if (editor == nullptr)
        {
            std::cerr << "the plug-in gives no editor\n";
            return 1;
        }
        window.setContentNonOwned (editor.get(), true);
        window.setVisible (true);
        runMessageLoopFor (0.3);
        for (auto point : options.clicks)
        {
            watch.click (editor->getScreenPosition() + point);
            runMessageLoopFor (0.3);
        }
        watch.movePointer (window.getScreenBounds().getBottomRight() + juce::Point<int> (20, 20));
        runMessageLoopFor (options.settleSeconds);
        editorSize = editor->getBounds();

        session.takeLateBlocks();
        const auto open = measure (options.seconds, watch.isWatching() ? &watch : nullptr, editorSize.getWidth() * (double) editorSize.getHeight());

        window.clearContentComponent();
        window.setVisible (false);
        editor.reset();
        runMessageLoopFor (options.settleSeconds);
        const auto closed = measure (options.seconds, nullptr, 1.0);
        lateBlocks += session.takeLateBlocks();

        added.push_back (open.process - closed.process);
        framesPerSecond.push_back (open.framesPerSecond);
        area.push_back (open.areaPerFrame);
        if (open.framesPerSecond > 0.0)
            uiPerFrame.push_back ((open.uiThread - closed.uiThread) / open.framesPerSecond);
        std::cout << options.name << " round " << round + 1 << ": open " << percent (open.process) << " (UI thread " << percent (open.uiThread)
                  << ", " << juce::String (open.framesPerSecond, 1) << " frames/s, " << percent (open.areaPerFrame) << " of the window each)"
                  << ", closed " << percent (closed.process) << " (UI thread " << percent (closed.uiThread) << ")\n";
    }
    session.stopPlaying();

    const auto cpu = spreadOf (added);
    const auto fps = spreadOf (framesPerSecond);
    std::cout << options.name << " " << editorSize.getWidth() << " x " << editorSize.getHeight() << ": the open editor adds " << percent (cpu.median)
              << " of a core (" << percent (cpu.low) << " to " << percent (cpu.high) << ") over " << options.rounds << " rounds of " << options.seconds << " s; ";
    if (uiPerFrame.empty())
        std::cout << "it draws no frames at rest";
    else
        std::cout << "UI thread " << juce::String (spreadOf (uiPerFrame).median * 1000.0, 2) << " ms per frame at " << juce::String (fps.median, 1)
                  << " frames/s, each frame " << percent (spreadOf (area).median) << " of the window";
    std::cout << (lateBlocks > 0 ? "; " + juce::String (lateBlocks) + " audio blocks late" : juce::String()) << "\n";
    // One line for scripts: every round's figures, in percent and milliseconds.
    const auto list = [] (const std::vector<double>& values, double unit)
    {
        juce::StringArray texts;
        for (auto v : values)
            texts.add (juce::String (v * unit, 3));
        return texts.joinIntoString (",");
    };
    std::cout << "result name=" << options.name << " added=" << list (added, 100.0) << " ms_per_frame=" << list (uiPerFrame, 1000.0)
              << " fps=" << list (framesPerSecond, 1.0) << " area=" << list (area, 100.0) << " late=" << lateBlocks << "\n";
    return 0;
}
