#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace veldra::test
{
// The fresh folder that HOME and XDG_CONFIG_HOME point into for this test process.
inline juce::File& sandboxFolder()
{
    static juce::File folder;
    return folder;
}

// Points HOME and XDG_CONFIG_HOME into a new temporary folder, so no test
// touches the real registry, presets or VST3 folder.
inline void isolateUserFolders()
{
    char pattern[] = "/tmp/veldra-test-XXXXXX";
    if (const char* made = ::mkdtemp (pattern))
    {
        sandboxFolder() = juce::File (made);
        const auto home = sandboxFolder().getChildFile ("home");
        const auto config = home.getChildFile (".config");
        config.createDirectory();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);
        std::atexit ([]
                     { sandboxFolder().deleteRecursively(); });
    }
}

inline juce::File homeFolder()
{
    return sandboxFolder().getChildFile ("home");
}
inline juce::File configFolder()
{
    return homeFolder().getChildFile (".config");
}
}

#include <juce_graphics/juce_graphics.h>

namespace veldra::test
{
// Writes a rendered image as PNG into $VELDRA_SNAPSHOT_DIR when that is set,
// so a developer can look at what an editor draws.
inline void saveSnapshotIfAsked (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("VELDRA_SNAPSHOT_DIR", {});
    if (folder.isEmpty() || ! juce::File::isAbsolutePath (folder))
        return;
    const auto file = juce::File (folder).getChildFile (juce::File::createLegalFileName (name) + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
}
}
