/*
 * Checks the built-in product catalogue, the monogram derived for a product, and the badge tile
 * drawn for it. The first test pins each of the eight entries field by field in display order, all
 * in their fresh not-installed state. The second feeds id and name pairs to productMonogram: known
 * ids map to fixed monograms and other ids fall back to the name. The third renders a badge into
 * an image and samples pixels for the tile, its inner glow and its bounds.
 */
#include "HubTestSupport.h"
#include "ProductCatalogue.h"

using hubtest::coloursNear;
using hubtest::over;

TEST (Catalogue, HoldsTheEightProductsInDisplayOrder)
{
    struct Row
    {
        const char* id;
        const char* name;
        const char* tagline;
        juce::uint32 accent;
        const char* fileName;
    };
    const Row expected[] = {
        { "zentro", "Zentro", "Plugin zentroport", 0xff7f77dd, "Zentro" },
        { "corvane", "CORVANE", "All-in-one mastering suite", 0xff7f77dd, "CORVANE.vst3" },
        { "sorrel", "SORREL", "Vocal polish engine", 0xffba3030, "SORREL.vst3" },
        { "tamble", "TAMBLE", "Swing engine", 0xffd8a030, "TAMBLE.vst3" },
        { "brevant", "BREVANT", "Assisted mixdown engine", 0xff2d9cdb, "BREVANT.vst3" },
        { "ambrel", "AMBREL", "VU / K-12 meter", 0xff1d9e75, "AMBREL.vst3" },
        { "doveth", "DOVETH", "Low-end enhancer", 0xff8f62ff, "DOVETH.vst3" },
        { "quiller", "QUILLER", "Transient shaping engine", 0xffe24b4a, "QUILLER.vst3" },
    };

    const auto catalogue = zentro::builtInCatalogue();
    // ASSERT rather than EXPECT, because the loop below indexes eight entries and would read past
    // a shorter array.
    ASSERT_EQ (catalogue.size(), 8);
    for (int i = 0; i < 8; ++i)
    {
        const auto& e = catalogue.getReference (i);
        const auto& x = expected[i];
        // One loop covers all eight rows, so every failure in this iteration is tagged with the
        // product id.
        SCOPED_TRACE (x.id);
        EXPECT_EQ (e.id, x.id);
        EXPECT_EQ (e.name, x.name);
        EXPECT_EQ (e.tagline, x.tagline);
        EXPECT_EQ (e.accentColour.getARGB(), x.accent);
        EXPECT_EQ (e.fileName, x.fileName);
        EXPECT_EQ (e.version, "1.0.0");
        EXPECT_TRUE (e.description.endsWithChar ('.'));
        EXPECT_FALSE (e.installed);
        EXPECT_TRUE (e.installedVersion.isEmpty() && e.installedPath.isEmpty());
    }
    EXPECT_EQ (catalogue[1].description, "Mastering chain with EQ, compression, saturation, imaging and limiting.");
    EXPECT_EQ (catalogue[6].description, "Adds perceived bass weight and low-frequency presence without needing huge level boosts.");
}

TEST (Catalogue, MonogramsComeFromTheIdOrElseTheName)
{
    struct Case
    {
        const char* id;
        const char* name;
        const char* monogram;
    };
    // The last four rows pin the fallbacks. An id that differs only in case is unknown and takes
    // its letters from the name ("Corvane" gives "CO"). A one-letter name gives one uppercased
    // letter, an empty name gives an empty monogram, and a known id wins whatever the name says.
    const Case cases[] = {
        { "zentro", "Zentro", "ZN" },
        { "corvane", "CORVANE", "CV" },
        { "sorrel", "SORREL", "SL" },
        { "tamble", "TAMBLE", "TB" },
        { "brevant", "BREVANT", "BV" },
        { "ambrel", "AMBREL", "VU" },
        { "doveth", "DOVETH", "DV" },
        { "quiller", "QUILLER", "QR" },
        { "Corvane", "Corvane", "CO" }, // ids match case-sensitively
        { "newthing", "x", "X" },
        { "newthing", "", "" },
        { "tamble", "anything", "TB" },
    };
    for (const auto& c : cases)
    {
        PluginEntry e;
        e.id = c.id;
        e.name = c.name;
        EXPECT_EQ (productMonogram (e), c.monogram) << c.id << " / " << c.name;
    }
}

TEST (Catalogue, BadgeIsATintedTileWithAnInsetGlowAndNeverForcedSquare)
{
    const juce::Colour background (0xff000000);
    const juce::Colour accent (0xffd8a030);
    PluginEntry entry;
    entry.id = "tamble";
    entry.accentColour = accent;

    // The image is larger than the 32 by 36 badge, so the pixels at x 34 and y 38 can show that
    // nothing was painted outside its bounds.
    juce::Image image (juce::Image::RGB, 40, 44, true);
    {
        juce::Graphics g (image);
        g.fillAll (background);
        drawProductBadge (g, { 0, 0, 32, 36 }, entry, 8.0f);
    }

    // Expected colours are composited: the tile is the accent at alpha 0x2e over black, and the
    // glow adds the accent at 0x1f on top of the tile.
    const auto tile = over (background, accent.withAlpha ((juce::uint8) 0x2e));
    const auto glow = over (tile, accent.withAlpha ((juce::uint8) 0x1f));
    EXPECT_TRUE (coloursNear (image.getPixelAt (3, 18), tile)); // left of the glow, which starts at 5.76
    EXPECT_TRUE (coloursNear (image.getPixelAt (16, 8), glow)); // inside the glow, above the letters
    EXPECT_TRUE (coloursNear (image.getPixelAt (16, 33), tile)); // tall tile: below the glow, still tile
    EXPECT_TRUE (coloursNear (image.getPixelAt (34, 18), background));
    EXPECT_TRUE (coloursNear (image.getPixelAt (16, 38), background));

    // Degenerate bounds draw nothing and do not fail.
    juce::Image untouched (juce::Image::RGB, 8, 8, true);
    {
        juce::Graphics g (untouched);
        drawProductBadge (g, { 2, 2, 0, 6 }, entry, 8.0f);
        drawProductBadge (g, { 2, 2, 6, 0 }, entry, 8.0f);
    }
    // Both calls had zero width or zero height, so every pixel must still be the opaque black the
    // cleared RGB image started with.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ (untouched.getPixelAt (x, y).getARGB(), 0xff000000) << x << "," << y;
}
