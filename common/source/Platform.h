#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The few services of the operating system that the suite needs beyond JUCE.
// Code outside common/ asks for a location or launches anything only through here.
namespace veldra::platform
{
// The per-user application-data folder: $XDG_CONFIG_HOME when it is set and
// absolute, else $HOME/.config.
juce::File userDataFolder();

// The series' folder inside the user's VST3 folder: $HOME/.vst3/Veldra.
juce::File seriesVst3Folder();

// The file of the running module: the .so inside a plug-in bundle, or the executable.
juce::File runningModuleFile();

// Opens a folder or a web page with the desktop's opener, started with an
// argument list and never through a shell. Returns false when the opener
// cannot be started.
bool openWithDesktop (const juce::String& target);

// Tests replace the opener to see what would be opened; an empty function restores it.
using Launcher = std::function<bool (const juce::StringArray& arguments)>;
void setLauncherForTesting (Launcher launcher);

// The refresh rate of the main display in Hz, or 60 when none is reported.
double monitorRefreshRateHz();

// The high-resolution counter in milliseconds.
double counterMilliseconds() noexcept;

// An exclusive lock on a file, held for the object's lifetime. It excludes
// other processes, other threads and other modules of this process alike.
// When the lock cannot be had within the timeout, isLocked() is false.
class ScopedFileLock
{
public:
    ScopedFileLock (const juce::File& lockFile, int timeoutMilliseconds);
    ~ScopedFileLock();
    bool isLocked() const noexcept { return locked; }

private:
    int descriptor = -1;
    bool locked = false;
    JUCE_DECLARE_NON_COPYABLE (ScopedFileLock)
};
}
