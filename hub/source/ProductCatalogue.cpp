/*
 * Builds the hub's built-in product rows and draws a product's badge. catalogueRow fills each
 * row's text, accent colour, bundle name and version, and leaves the install fields at their
 * defaults for applyInstallState to fill in. productMonogram takes the badge letters from a fixed
 * table keyed by id, and drawProductBadge layers a tinted fill, an outline, an inset glow and
 * those letters inside the given bounds.
 */
#include "ProductCatalogue.h"

namespace
{
PluginEntry catalogueRow (const char* id, const char* name, const char* tagline, const char* description, juce::uint32 accent, const char* fileName)
{
    PluginEntry entry;
    entry.id = id;
    entry.name = name;
    entry.tagline = tagline;
    entry.description = description;
    // Cards show this version while a product is not installed, and applyInstallState copies it as
    // installedVersion when the bundle is found in the series folder.
    entry.version = "1.0.0";
    entry.accentColour = juce::Colour (accent);
    entry.fileName = fileName;
    return entry;
}
}

namespace zentro
{
juce::Array<PluginEntry> builtInCatalogue()
{
    // The hub's own file is its executable; the plug-ins are found by their bundle folders.
    return {
        catalogueRow ("zentro", "Zentro", "Plugin zentroport", "The series' hub for managing your Veldra plugins and their installation.", 0xff7f77dd, "Zentro"),
        catalogueRow ("corvane", "CORVANE", "All-in-one mastering suite", "Mastering chain with EQ, compression, saturation, imaging and limiting.", 0xff7f77dd, "CORVANE.vst3"),
        catalogueRow ("sorrel", "SORREL", "Vocal polish engine", "Fast vocal chain for control, air, width, warmth, delay and reverb.", 0xffba3030, "SORREL.vst3"),
        catalogueRow ("tamble", "TAMBLE", "Swing engine", "Adds groove, swing and movement to rigid audio samples.", 0xffd8a030, "TAMBLE.vst3"),
        catalogueRow ("brevant", "BREVANT", "Assisted mixdown engine", "A mixdown assistant for balance, gain staging and pre-master readiness.", 0xff2d9cdb, "BREVANT.vst3"),
        catalogueRow ("ambrel", "AMBREL", "VU / K-12 meter", "Metering plugin for VU-style gain staging and K-12 mix balance.", 0xff1d9e75, "AMBREL.vst3"),
        catalogueRow ("doveth", "DOVETH", "Low-end enhancer", "Adds perceived bass weight and low-frequency presence without needing huge level boosts.", 0xff8f62ff, "DOVETH.vst3"),
        catalogueRow ("quiller", "QUILLER", "Transient shaping engine", "Shape attack, sustain, pump and movement for drums, loops and samples.", 0xffe24b4a, "QUILLER.vst3"),
    };
}
}

juce::String productMonogram (const PluginEntry& entry)
{
    struct Monogram
    {
        const char* id;
        const char* letters;
    };
    // Matched by id, so an entry that exists only in the registry, with an id not listed here,
    // falls back to its name.
    static constexpr Monogram monograms[] = {
        { "zentro", "ZN" },
        { "corvane", "CV" },
        { "sorrel", "SL" },
        { "tamble", "TB" },
        { "brevant", "BV" },
        { "ambrel", "VU" },
        { "doveth", "DV" },
        { "quiller", "QR" },
    };

    for (const auto& m : monograms)
        if (entry.id == m.id)
            return m.letters;

    // substring clamps to the length: "Foo" gives "FO", a one-letter name gives one letter and an
    // empty name an empty monogram.
    return entry.name.substring (0, 2).toUpperCase();
}

void drawProductBadge (juce::Graphics& g, juce::Rectangle<int> bounds, const PluginEntry& entry, float cornerSize)
{
    // A tile without area shows nothing, not even its outline.
    if (bounds.isEmpty())
        return;

    const auto r = bounds.toFloat();
    const auto accent = entry.accentColour;

    g.setColour (accent.withAlpha ((juce::uint8) 0x2e));
    g.fillRoundedRectangle (r, cornerSize);

    g.setColour (accent.withAlpha ((juce::uint8) 0x73));
    // Moved in by half a pixel and made a pixel smaller so the stroke stays inside the tile; jmax
    // keeps the size from going negative.
    g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (r.getWidth() - 1.0f, 0.0f), juce::jmax (r.getHeight() - 1.0f, 0.0f), cornerSize, 1.2f);

    // The glow is inset by the same share of the width on both axes.
    const auto d = 0.18f * r.getWidth();
    g.setColour (accent.withAlpha ((juce::uint8) 0x1f));
    // On a 40 by 40 tile d is 7.2, giving a 25.6 by 25.6 ellipse; on a wide, short tile 2d can
    // exceed the height, and jmax then leaves a zero-height ellipse.
    g.fillEllipse (r.getX() + d, r.getY() + d, juce::jmax (r.getWidth() - 2.0f * d, 0.0f), juce::jmax (r.getHeight() - 2.0f * d, 0.0f));

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xeb));
    // A quarter of the tile's height but never under 11: a 40-pixel badge uses 11 and a 52-pixel
    // one 13.
    g.setFont (juce::Font ((float) juce::jmax (11, bounds.getHeight() / 4), juce::Font::bold));
    g.drawText (productMonogram (entry), r, juce::Justification::centred, true);
}
