/*
 * Opens a second connection to the X server and asks it for damage reports on one window. The
 * framework's Linux event loop then calls readEvents whenever that connection has data. If the
 * display or any of the damage, test and fixes extensions is unavailable, the constructor returns
 * before creating damage. isWatching then stays false and no frames are counted.
 */
#include "ScreenWatch.h"

#include <juce_events/juce_events.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>

namespace
{
Display* asDisplay (void* d)
{
    return static_cast<Display*> (d);
}
} // namespace

void ScreenWatch::ignoreXErrors()
{
    // Xlib keeps one error handler for the whole process, so this covers the framework's own
    // connection as well.
    XSetErrorHandler ([] (Display*, XErrorEvent*)
                      { return 0; });
}

ScreenWatch::ScreenWatch (unsigned long window)
{
    auto* d = XOpenDisplay (nullptr);
    if (d == nullptr)
        return;
    display = d;

    int errorBase = 0, major = 0, minor = 0;
    // errorBase receives each extension's error base and is never read; only the damage event base
    // is kept, to recognise its events.
    if (! XDamageQueryExtension (d, &damageEventBase, &errorBase) || ! XTestQueryExtension (d, &errorBase, &errorBase, &major, &minor))
        return;
    int fixesEventBase = 0;
    if (! XFixesQueryExtension (d, &fixesEventBase, &errorBase))
        return;

    // Drawing into the plug-in's window, a descendant of this one, damages this one too.
    damage = XDamageCreate (d, (Window) window, XDamageReportNonEmpty);
    // Sends the request now, before anything waits on the connection.
    XFlush (d);
    fd = ConnectionNumber (d);
    juce::LinuxEventLoop::registerFdCallback (fd, [this] (int)
                                              { readEvents(); });
}

ScreenWatch::~ScreenWatch()
{
    if (fd >= 0)
        juce::LinuxEventLoop::unregisterFdCallback (fd);
    if (display != nullptr)
    {
        if (damage != 0)
            XDamageDestroy (asDisplay (display), damage);
        XCloseDisplay (asDisplay (display));
    }
}

// Damage is reported once when the window's damaged region stops being
// empty; taking the region empties it again, so each report is one frame.
void ScreenWatch::readEvents()
{
    auto* d = asDisplay (display);
    bool damaged = false;
    // Drains everything queued; several damage reports in one pass count as one frame.
    while (XPending (d) > 0)
    {
        XEvent event;
        XNextEvent (d, &event);
        damaged = damaged || event.type == damageEventBase + XDamageNotify;
    }
    if (! damaged)
        return;

    const auto region = XFixesCreateRegion (d, nullptr, 0);
    // With no repair region, all of the damage moves into region and the damage becomes empty, so
    // the next drawing reports again.
    XDamageSubtract (d, damage, None, region);
    int count = 0;
    if (auto* rectangles = XFixesFetchRegion (d, region, &count))
    {
        for (int i = 0; i < count; ++i)
            frames.pixels += (double) rectangles[i].width * rectangles[i].height;
        XFree (rectangles);
    }
    XFixesDestroyRegion (d, region);
    ++frames.count;
}

ScreenWatch::Frames ScreenWatch::takeFrames()
{
    // Reads events still queued, so frames drawn just before the call are counted.
    if (display != nullptr)
        readEvents();
    return std::exchange (frames, {});
}

void ScreenWatch::movePointer (juce::Point<int> screenPosition)
{
    if (display == nullptr)
        return;
    // Screen -1 is the pointer's current screen.
    XTestFakeMotionEvent (asDisplay (display), -1, screenPosition.x, screenPosition.y, CurrentTime);
    XFlush (asDisplay (display));
}

void ScreenWatch::click (juce::Point<int> screenPosition)
{
    if (display == nullptr)
        return;
    movePointer (screenPosition);
    // Press and release at once; the flush sends both, since nothing else on this connection
    // would.
    XTestFakeButtonEvent (asDisplay (display), 1, True, CurrentTime);
    XTestFakeButtonEvent (asDisplay (display), 1, False, CurrentTime);
    XFlush (asDisplay (display));
}
