#include "EditorFrame.h"

#include "Platform.h"

namespace veldra
{
juce::String makerWebsiteAddress()
{
    return VELDRA_MAKER_URL;
}

void openMakerWebsite()
{
    platform::openWithDesktop (juce::URL (makerWebsiteAddress()).toString (true));
}
}
