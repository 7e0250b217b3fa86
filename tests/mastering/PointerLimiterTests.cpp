#include "PointerTestSupport.h"

using namespace corvane::test;

namespace
{
using PointerLimiter = PointerTest;
}

TEST_P (PointerLimiter, PressOnTheGainThumbLeavesTheGain)
{
    showPage (4);
    const auto image = render();
    const auto thumb = boxOfColour (image, image.getBounds(), corvane::paletteArgb::faderThumb, 1);
    ASSERT_FALSE (thumb.isEmpty());
    for (size_t i = 0; i < 5; ++i)
    {
        press (pressPoints (thumb, 3)[i]);
        release();
        EXPECT_NEAR (plain ("limiterGain"), 0.0f, 0.05f) << pointNames[i] << " " << thumb.toString();
        setPlain ("limiterGain", 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P (GuiSizes, PointerLimiter, guiSizes, guiSizeName);
