// Registry text as loadRegistry reads it from the file; whatever rows come out
// must survive the writer and the reader again unchanged. The same bytes are
// also read as a string that holds them as they are, up to the first zero,
// without the check that they are UTF-8 (a string can be built so): the
// reader must stay within them.
#include "FuzzSupport.h"
#include "InstallationRegistry.h"
#include "RegistryJson.h"

#include <cstring>

namespace
{
// JUCE's own constructors decode and count the characters first, which can
// themselves misjudge bytes that are not UTF-8; this copies them unread.
juce::String unreadBytes (const uint8_t* data, size_t size)
{
    juce::String text;
    text.preallocateBytes (size); // and the terminator's byte
    auto* dest = const_cast<char*> (text.toRawUTF8());
    std::memcpy (dest, data, size);
    dest[size] = 0;
    return text;
}
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    veldra::fuzz::initialiseOnce();

    const auto text = juce::String::createStringFromData (data, (int) size);
    const auto rows = veldra::parseRegistryDocument (text);

    const auto written = veldra::registryDocumentText (rows);
    if (written.getNumBytesAsUTF8() <= veldra::registryjson::maxDocumentBytes)
        veldra::fuzz::require (veldra::parseRegistryDocument (written) == rows);

    veldra::parseRegistryDocument (unreadBytes (data, size));
    return 0;
}
