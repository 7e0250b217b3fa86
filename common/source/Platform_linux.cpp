/*
 * Linux forms of the platform services. Folders come from environment variables with fallbacks,
 * and the desktop opener is xdg-open, started as a child process once it is found executable on
 * PATH. The file lock is flock, polled until a deadline. The list of launched children and the
 * test launcher persist across calls; openWithDesktop copies the launcher under a mutex before
 * calling it.
 */
#include "Platform.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace veldra::platform
{
namespace
{
    juce::File absoluteFolderFromEnvironment (const char* name)
    {
        const auto value = juce::SystemStats::getEnvironmentVariable (name, {});
        // An unset, empty or relative value, or one beginning with '~' (never expanded here),
        // gives the empty File, which callers compare against in order to fall back.
        if (value.isEmpty() || ! juce::File::isAbsolutePath (value) || value.startsWithChar ('~'))
            return {};
        return juce::File (value);
    }

    juce::File homeFolder()
    {
        if (auto home = absoluteFolderFromEnvironment ("HOME"); home != juce::File())
            return home;
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    }

    bool isExecutableOnPath (const juce::String& name)
    {
        // An unset PATH falls back to a fixed search list; empty or relative entries in it are
        // skipped.
        const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/local/bin:/usr/bin:/bin");
        for (const auto& folder : juce::StringArray::fromTokens (path, ":", {}))
        {
            if (folder.isEmpty() || ! juce::File::isAbsolutePath (folder))
                continue;
            const auto candidate = juce::File (folder).getChildFile (name);
            // Found only as a readable regular file that access() reports as executable for this
            // process.
            if (candidate.existsAsFile() && candidate.hasReadAccess() && ::access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
                return true;
        }
        return false;
    }

    // Children started by the opener; finished ones are reaped on the next launch.
    std::vector<std::unique_ptr<juce::ChildProcess>>& launchedProcesses()
    {
        static std::vector<std::unique_ptr<juce::ChildProcess>> processes;
        return processes;
    }

    bool startDesktopOpener (const juce::StringArray& arguments)
    {
        if (! isExecutableOnPath (arguments[0]))
            return false;

        auto& processes = launchedProcesses();
        // Finished children are dropped before each new launch, so the list holds only those that
        // may still be running.
        processes.erase (std::remove_if (processes.begin(), processes.end(), [] (const auto& p)
                                         { return ! p->isRunning(); }),
                         processes.end());

        auto process = std::make_unique<juce::ChildProcess>();
        if (! process->start (arguments, 0))
            return false;
        processes.push_back (std::move (process));
        return true;
    }

    std::mutex launcherMutex;
    Launcher launcherOverride;
}

juce::File userDataFolder()
{
    if (auto configHome = absoluteFolderFromEnvironment ("XDG_CONFIG_HOME"); configHome != juce::File())
        return configHome;
    return homeFolder().getChildFile (".config");
}

juce::File seriesVst3Folder()
{
    return homeFolder().getChildFile (".vst3").getChildFile ("Veldra");
}

juce::File runningModuleFile()
{
    return juce::File::getSpecialLocation (juce::File::currentApplicationFile);
}

bool openWithDesktop (const juce::String& target)
{
    // An empty target or one that the opener would read as an option is never passed on.
    if (target.trim().isEmpty() || target.startsWithChar ('-'))
        return false;

    const juce::StringArray arguments { "xdg-open", target };

    Launcher launcher;
    {
        const std::lock_guard<std::mutex> lock (launcherMutex);
        // Copied under the lock and called outside it, so a slow launcher never holds the mutex.
        launcher = launcherOverride;
    }
    return launcher ? launcher (arguments) : startDesktopOpener (arguments);
}

void setLauncherForTesting (Launcher launcher)
{
    const std::lock_guard<std::mutex> lock (launcherMutex);
    launcherOverride = std::move (launcher);
}

double monitorRefreshRateHz()
{
    // Displays are queried only when a message manager already exists; otherwise, or when no
    // positive frequency is reported, 60 Hz is returned.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            if (display->verticalFrequencyHz.has_value() && *display->verticalFrequencyHz > 0.0)
                return *display->verticalFrequencyHz;
    return 60.0;
}

double counterMilliseconds() noexcept
{
    return juce::Time::getMillisecondCounterHiRes();
}

ScopedFileLock::ScopedFileLock (const juce::File& lockFile, int timeoutMilliseconds)
{
    // Each lock opens its own descriptor, so flock also excludes other threads of this process.
    // O_CREAT makes a missing lock file, and a failed open leaves locked false.
    descriptor = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return;

    // A negative timeout counts as zero, which gives one attempt; with 100, attempts repeat about
    // every 2 ms until 100 ms have passed.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) std::max (0, timeoutMilliseconds);
    for (;;)
    {
        if (::flock (descriptor, LOCK_EX | LOCK_NB) == 0)
        {
            locked = true;
            return;
        }
        // Any error other than the lock being held or an interrupted call ends the wait with
        // locked false.
        if (errno != EWOULDBLOCK && errno != EINTR)
            return;
        if (juce::Time::getMillisecondCounter() >= deadline)
            return;
        juce::Thread::sleep (2);
    }
}

ScopedFileLock::~ScopedFileLock()
{
    // The descriptor is closed whether or not the lock was won; only a held lock is released.
    if (descriptor >= 0)
    {
        if (locked)
            ::flock (descriptor, LOCK_UN);
        ::close (descriptor);
    }
}
}
