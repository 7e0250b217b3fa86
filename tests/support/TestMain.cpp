#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    // As hosts do: a write to a pipe or socket whose reader has gone (JUCE's
    // message queue while a plug-in's copy of JUCE shuts down) fails with an
    // error instead of killing the process.
    std::signal (SIGPIPE, SIG_IGN);
    veldra::test::isolateUserFolders();
    return RUN_ALL_TESTS();
}
