/*
 * Checks the platform layer on a Unix-like system. It covers where the data and plugin folders
 * resolve, that the desktop opener gets its target as one argument and never passes it through a
 * shell, the fallback refresh rate, the millisecond counter, and a file lock used twice within one
 * process. ScopedEnvironment sets or clears one environment variable for a scope and then restores
 * its earlier value or its absence, so tests that change PATH or XDG_CONFIG_HOME leave the process
 * as they found it. The launcher hook swaps process launching for a recorder and is cleared again
 * so later tests launch for real.
 */
#include "Platform.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
struct ScopedEnvironment
{
    // The name is kept only as a pointer, so the caller's text must stay valid until destruction.
    ScopedEnvironment (const char* n, const char* value)
        : name (n)
    {
        if (const char* old = std::getenv (n))
            previous = old;
        // This flag is kept apart from previous so that a variable set to an empty string is
        // restored as set, not removed.
        hadValue = std::getenv (n) != nullptr;
        // A null value means the variable is cleared for the scope, not set to empty.
        if (value != nullptr)
            ::setenv (n, value, 1);
        else
            ::unsetenv (n);
    }
    ~ScopedEnvironment()
    {
        if (hadValue)
            ::setenv (name, previous.c_str(), 1);
        else
            ::unsetenv (name);
    }
    const char* name;
    std::string previous;
    bool hadValue = false;
};
}

// Only an absolute XDG_CONFIG_HOME is used. When it is unset, empty, relative or starts with a
// tilde, the folder falls back to .config under home.
TEST (Platform, DataFolderHonoursAnAbsoluteXdgConfigHome)
{
    const auto home = veldra::test::homeFolder();
    struct Case
    {
        const char* xdg;
        juce::File expected;
    };
    const Case cases[] = {
        { "/tmp/somewhere/config", juce::File ("/tmp/somewhere/config") },
        { nullptr, home.getChildFile (".config") },
        { "", home.getChildFile (".config") },
        { "relative/config", home.getChildFile (".config") },
        { "~/config", home.getChildFile (".config") },
    };
    for (const auto& c : cases)
    {
        // This is scoped to the loop body, so the variable is restored before the next case sets
        // its own.
        const ScopedEnvironment xdg ("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ (veldra::platform::userDataFolder(), c.expected) << (c.xdg != nullptr ? c.xdg : "(unset)");
    }
}

TEST (Platform, SeriesVst3FolderIsUnderHome)
{
    EXPECT_EQ (veldra::platform::seriesVst3Folder(), veldra::test::homeFolder().getChildFile (".vst3/Veldra"));
}

TEST (Platform, RunningModuleIsThisProgram)
{
    EXPECT_TRUE (veldra::platform::runningModuleFile().existsAsFile());
}

TEST (Platform, LauncherGetsTheTargetAsOneArgumentAndRefusesOptions)
{
    juce::StringArray seen;
    // The recorder captures the argument list instead of starting a process, and reports that the
    // launch succeeded.
    veldra::platform::setLauncherForTesting ([&seen] (const juce::StringArray& args)
                                             { seen = args; return true; });

    const juce::String awkward ("/tmp/a folder/$(touch pwned); `id` \"q\"\nline");
    EXPECT_TRUE (veldra::platform::openWithDesktop (awkward));
    // The target must arrive byte for byte as the second of exactly two arguments, with no quoting
    // added and no split at spaces or newlines.
    EXPECT_EQ (seen.joinIntoString ("|"), "xdg-open|" + awkward);
    EXPECT_EQ (seen.size(), 2);

    seen.clear();
    // A target that looks like an option, and an empty target, are refused before the launcher is
    // called, which the empty recorder confirms.
    EXPECT_FALSE (veldra::platform::openWithDesktop ("--version"));
    EXPECT_FALSE (veldra::platform::openWithDesktop (""));
    EXPECT_TRUE (seen.isEmpty());

    // Clearing the hook makes the later tests go through real process launching.
    veldra::platform::setLauncherForTesting ({});
}

TEST (Platform, AMissingOpenerIsReportedAsAFailure)
{
    // With no opener on PATH, the failure to launch must come back as false.
    const ScopedEnvironment path ("PATH", "/nonexistent-folder");
    EXPECT_FALSE (veldra::platform::openWithDesktop ("/tmp"));
}

TEST (Platform, OpenerRunsWithoutAShell)
{
    // A fake opener on PATH records its arguments; shell characters reach it untouched.
    const auto bin = veldra::test::sandboxFolder().getChildFile ("bin");
    bin.createDirectory();
    const auto log = veldra::test::sandboxFolder().getChildFile ("opened.txt");
    const auto opener = bin.getChildFile ("xdg-open");
    // The script writes its first argument with no newline, so the log holds the target alone and
    // can be compared for equality.
    opener.replaceWithText ("#!/bin/sh\nprintf '%s' \"$1\" > '" + log.getFullPathName() + "'\n", false, false, "\n");
    opener.setExecutePermission (true);

    // With PATH holding only the sandbox bin folder, this script is the xdg-open that gets found.
    const ScopedEnvironment path ("PATH", bin.getFullPathName().toRawUTF8());
    const auto marker = veldra::test::sandboxFolder().getChildFile ("pwned");
    const juce::String target ("/tmp/x; touch " + marker.getFullPathName() + " $(touch " + marker.getFullPathName() + ")");
    ASSERT_TRUE (veldra::platform::openWithDesktop (target));

    // The opener may finish after openWithDesktop returns, so the test polls for up to 5 seconds
    // (500 tries of 10 ms) and then waits 20 ms more to let the write complete.
    for (int i = 0; i < 500 && ! log.existsAsFile(); ++i)
        juce::Thread::sleep (10);
    juce::Thread::sleep (20);
    EXPECT_EQ (log.loadFileAsString(), target);
    // The marker file would exist only if some shell had run the touch commands embedded in the
    // target.
    EXPECT_FALSE (marker.exists());
}

TEST (Platform, RefreshRateFallsBackToSixty)
{
    EXPECT_DOUBLE_EQ (veldra::platform::monitorRefreshRateHz(), 60.0); // no message manager here
    const auto a = veldra::platform::counterMilliseconds();
    const auto b = veldra::platform::counterMilliseconds();
    // The check asks only that a later read does not go backward, not that time has visibly
    // passed.
    EXPECT_GE (b, a);
}

TEST (Platform, FileLockExcludesASecondHolderInTheSameProcess)
{
    const auto lockFile = veldra::test::sandboxFolder().getChildFile (".lock");
    veldra::platform::ScopedFileLock first (lockFile, 100);
    ASSERT_TRUE (first.isLocked());
    // The second attempt is made while first still holds the lock in the same process.
    veldra::platform::ScopedFileLock second (lockFile, 20);
    EXPECT_FALSE (second.isLocked());
}
