// Registry text as loadRegistry reads it from the file; whatever rows come out
// must survive the writer and the reader again unchanged.
#include "FuzzSupport.h"
#include "InstallationRegistry.h"
#include "RegistryJson.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    veldra::fuzz::initialiseOnce();

    const auto text = juce::String::createStringFromData (data, (int) size);
    const auto rows = veldra::parseRegistryDocument (text);

    const auto written = veldra::registryDocumentText (rows);
    if (written.getNumBytesAsUTF8() <= veldra::registryjson::maxDocumentBytes)
        veldra::fuzz::require (veldra::parseRegistryDocument (written) == rows);
    return 0;
}
