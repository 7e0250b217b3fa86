/*
 * Writes or copies bytes into a hidden temporary file beside the target and moves that file over
 * the target only after the write, the flush and a size check all pass. The text variant hands its
 * UTF-8 bytes to the byte writer. Any failed step returns false before the move.
 */
#include "AtomicWrite.h"

namespace veldra
{
bool writeFileAtomically (const juce::File& target, const void* data, size_t numBytes)
{
    // The default File is the empty path. A target whose folder is missing, or that is itself a
    // folder, cannot be replaced, so nothing is written.
    if (target == juce::File() || ! target.getParentDirectory().isDirectory() || target.isDirectory())
        return false;

    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    {
        // The stream sits in its own scope so that it is closed before the size is read and the
        // file is moved.
        juce::FileOutputStream out (temp.getFile());
        if (! out.openedOk())
            return false;
        // Zero bytes skip the write and leave an empty file.
        if (numBytes > 0 && ! out.write (data, numBytes))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    // The size on disk is checked after the stream is closed, so a short file is never moved over
    // the target.
    if (temp.getFile().getSize() != (juce::int64) numBytes)
        return false;

    return temp.overwriteTargetFileWithTemporary();
}

bool copyFileAtomically (const juce::File& source, const juce::File& target)
{
    if (! source.existsAsFile() || target == juce::File() || ! target.getParentDirectory().isDirectory() || target.isDirectory())
        return false;

    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileInputStream in (source);
        juce::FileOutputStream out (temp.getFile());
        if (! in.openedOk() || ! out.openedOk())
            return false;
        const auto size = in.getTotalLength();
        // Passing -1 copies until the source ends. A count other than the source's length means a
        // short read or a short write.
        if (out.writeFromInputStream (in, -1) != size)
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    if (temp.getFile().getSize() != source.getSize())
        return false;

    return temp.overwriteTargetFileWithTemporary();
}

bool writeTextAtomically (const juce::File& target, const juce::String& text)
{
    const auto* utf8 = text.toRawUTF8();
    // The byte count is the length of the UTF-8 form, without its terminator.
    return writeFileAtomically (target, utf8, std::strlen (utf8));
}
}
