#pragma once

#include <juce_graphics/juce_graphics.h>

// What the X server sees of one window: the frames drawn into it and their
// area (through the damage extension), and pointer clicks as a user's arrive
// (through the test extension). It has a display connection of its own, read
// from the message loop.
class ScreenWatch
{
public:
    struct Frames
    {
        int count = 0;
        double pixels = 0.0; // summed over the frames
    };

    explicit ScreenWatch (unsigned long window);

    // A bare X server without a window manager lacks atoms the framework sets
    // on a new window; the X errors that follow are harmless, but Xlib's
    // default handler would end the program.
    static void ignoreXErrors();
    ~ScreenWatch();

    bool isWatching() const noexcept { return damage != 0; }

    // The frames drawn since the last call.
    Frames takeFrames();

    void click (juce::Point<int> screenPosition);
    void movePointer (juce::Point<int> screenPosition);

private:
    void readEvents();

    void* display = nullptr;
    unsigned long damage = 0;
    int damageEventBase = 0;
    int fd = -1;
    Frames frames;

    JUCE_DECLARE_NON_COPYABLE (ScreenWatch)
};
