/*
 * Returns the maker's web address and opens it. Also implements the design surface, which keeps
 * its bounds in design units while the GUI scale lives in its transform.
 */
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

//==============================================================================
DesignSurface::DesignSurface (juce::Component& editorToServe, int designWidth, int designHeight)
    : editor (editorToServe)
{
    setBounds (0, 0, designWidth, designHeight);
    editor.addAndMakeVisible (this);
}

void DesignSurface::setScale (float newScale, int windowWidth, int windowHeight)
{
    scale = newScale;
    setTransform (juce::AffineTransform::scale (scale));
    // Only the transform changes on the surface. The window's pixel size comes from the caller.
    editor.setSize (windowWidth, windowHeight);
}
}
