// Feeds bytes to CORVANE's reference loader as a reference file. The first
// byte picks the file type the bytes are named as; the rest is the file.
#include "ReferenceAnalysis.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;

    static const char* const names[] = { "reference.wav", "reference.aiff", "reference.flac", "reference.ogg", "reference.mp3" };
    const auto name = juce::File ("/fuzz").getChildFile (names[data[0] % 5]);
    corvane::loadReferenceStream (std::make_unique<juce::MemoryInputStream> (data + 1, size - 1, false), name);
    return 0;
}
