/*
 * Drives the hub's editor headlessly and checks its layout, card selection, page switching,
 * install-state display and folder opening. HubWindow builds a processor and its editor under a
 * GUI initialiser. Tests click at points, snapshot the editor and compare sampled pixels against
 * colours composited with over, within the small tolerance of coloursNear. RecordingLauncher
 * replaces the platform launcher with one that records each argument list and returns a chosen
 * result. Some tests write the registry or the series folder first, so the editor reads them when
 * it is built or refreshed.
 */
#include "HubTestSupport.h"
#include "InstallState.h"
#include "Platform.h"
#include "ScaledRendering.h"
#include "ZentroEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

using hubtest::coloursNear;
using hubtest::over;

namespace
{
// Reference colours for the window background, the sidebar, a card and the highlight, compared
// against snapshot pixels.
const juce::Colour background (0xff101114), sidebar (0xff0b0c0f), card (0xff1a1c21), highlight (0xffc7a55a);

struct HubWindow
{
    // Declared first, so the GUI subsystem is up before the processor and editor are built and
    // shuts down only after both are destroyed.
    juce::ScopedJuceInitialiser_GUI gui;
    ZentroAudioProcessor processor;
    // createEditor returns a base-class pointer; the cast relies on it being this editor type.
    // Declared after processor, so the editor is destroyed before the processor it refers to.
    std::unique_ptr<ZentroAudioProcessorEditor> editor { static_cast<ZentroAudioProcessorEditor*> (processor.createEditor()) };

    // Renders the whole editor at scale 1, so image coordinates equal component coordinates.
    juce::Image snapshot() { return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); }
    const PluginEntry& entry (int i) { return editor->getCatalogue().getReference (i); }
};

// Records what the folder opener would have been asked to start.
struct RecordingLauncher
{
    // Installs the recorder for this object's lifetime; result is what every call reports as
    // whether the opener started.
    explicit RecordingLauncher (bool result)
    {
        veldra::platform::setLauncherForTesting ([this, result] (const juce::StringArray& arguments)
                                                 {
                // The arguments are joined with the 0x1f separator, so one string keeps the
                // boundary between program and path; the folder test matches against that form.
                calls.add (arguments.joinIntoString ("\x1f"));
                return result; });
    }
    // Passing an empty function clears the override, so it does not outlive this object.
    ~RecordingLauncher() { veldra::platform::setLauncherForTesting ({}); }
    juce::StringArray calls;
};
}

TEST (HubWindow, OpensAtItsSizeOnThePluginsPageWithNothingSelected)
{
    HubWindow w;
    EXPECT_EQ (w.editor->getWidth(), 1110);
    EXPECT_EQ (w.editor->getHeight(), 680);
    EXPECT_FALSE (w.editor->isResizable());
    EXPECT_EQ (w.editor->getShownPage(), ZentroAudioProcessorEditor::Page::plugins);
    EXPECT_EQ (w.editor->getSelectedCard(), -1);
    EXPECT_EQ (w.editor->getCatalogue().size(), 8);

    // The header buttons sit right-aligned above the cards. Refresh spans 614..690, then there is
    // a 12-pixel gap, then Open Folder spans 702..840. The message label spans 220..840 below
    // them.
    EXPECT_EQ (w.editor->getOpenFolderButton().getBounds(), juce::Rectangle<int> (702, 12, 138, 28));
    EXPECT_EQ (w.editor->getRefreshButton().getBounds(), juce::Rectangle<int> (614, 12, 76, 28));
    EXPECT_EQ (w.editor->getMessageLabel().getBounds(), juce::Rectangle<int> (220, 54, 620, 18));
    EXPECT_EQ (w.editor->getOpenFolderButton().getButtonText(), "Open VST3 Folder");
    EXPECT_EQ (w.editor->getRefreshButton().getButtonText(), "Refresh");
    EXPECT_TRUE (w.editor->getMessageLabel().getText().isEmpty());

    const auto cards = w.editor->getCardBounds();
    ASSERT_EQ (cards.size(), 8);
    // The cards form two columns of 304 with a 12 gap from x 220, so the second column starts at
    // 220+304+12=536. Rows step by 108+12=120, so card 7 is in row 3 at 98+3*120=458.
    EXPECT_EQ (cards[0], juce::Rectangle<int> (220, 98, 304, 108));
    EXPECT_EQ (cards[1], juce::Rectangle<int> (536, 98, 304, 108));
    EXPECT_EQ (cards[7], juce::Rectangle<int> (536, 458, 304, 108));

    const auto image = w.snapshot();
    EXPECT_TRUE (coloursNear (image.getPixelAt (1, 108), highlight)); // strip of the selected Plugins tab
    EXPECT_TRUE (coloursNear (image.getPixelAt (190, 108), background)); // the selected tab's fill
    EXPECT_TRUE (coloursNear (image.getPixelAt (700, 640), background)); // below the cards
    EXPECT_TRUE (coloursNear (image.getPixelAt (985, 100), sidebar)); // empty detail panel

    // Card 0 (the hub) at rest: card colour under a faint accent tint, its badge at 14, 14.
    const auto hubAccent = w.entry (0).accentColour;
    // A resting card is the card colour with its product accent laid over at alpha 0.08; the badge
    // adds its 0x2e tile on top.
    const auto restingCard = over (card, hubAccent.withAlpha (0.08f));
    EXPECT_TRUE (coloursNear (image.getPixelAt (370, 158), restingCard));
    // The badge begins at 220+14, 98+14 = 234,112. That puts 236,132 inside its tile, and 230,132
    // between the card edge at 220 and the badge.
    EXPECT_TRUE (coloursNear (image.getPixelAt (236, 132), over (restingCard, hubAccent.withAlpha ((juce::uint8) 0x2e))));
    EXPECT_TRUE (coloursNear (image.getPixelAt (230, 132), restingCard)); // between the card's edge and its badge
}

TEST (HubWindow, CardClicksToggleTheSelectionAndTheDetailPanel)
{
    HubWindow w;
    const juce::Point<int> tamble (600, 270); // card 3, right column, second row
    const auto accent = w.entry (3).accentColour;
    // Samples the left border of card 3 at x 536, where the selection outline is drawn; the
    // resting value is kept for comparison after deselecting.
    const auto edge = [&w]
    { return w.snapshot().getPixelAt (536, 250); };
    const auto restingEdge = edge();

    w.editor->clickAt (tamble);
    EXPECT_EQ (w.editor->getSelectedCard(), 3);
    auto image = w.snapshot();
    EXPECT_TRUE (coloursNear (image.getPixelAt (680, 278), over (card, accent.withAlpha (0.18f))));
    EXPECT_GT (image.getPixelAt (536, 250).getRed(), restingEdge.getRed() + 60); // accent outline, 1.6 thick
    // Detail panel: the selected product's 52-high badge centred at the top.
    EXPECT_TRUE (coloursNear (image.getPixelAt (1110 - 151 + 4, 16 + 26), over (sidebar, accent.withAlpha ((juce::uint8) 0x2e))));
    // Both pixels are taken at y 16+26, the middle of the 52-high badge, around x 1110-151: 4
    // pixels right of it lies in the badge tile, and 6 pixels left of it is plain sidebar.
    EXPECT_TRUE (coloursNear (image.getPixelAt (1110 - 151 - 6, 16 + 26), sidebar));

    w.editor->clickAt ({ 530, 270 }); // the gap between the columns
    // A click outside every card leaves the selection as it was rather than clearing it.
    EXPECT_EQ (w.editor->getSelectedCard(), 3);

    // A second click on the selected card clears the selection.
    w.editor->clickAt (tamble);
    EXPECT_EQ (w.editor->getSelectedCard(), -1);
    image = w.snapshot();
    EXPECT_TRUE (coloursNear (image.getPixelAt (680, 278), over (card, accent.withAlpha (0.08f))));
    EXPECT_TRUE (coloursNear (image.getPixelAt (1110 - 151 + 4, 16 + 26), sidebar));
    // Once the card is deselected its outline is gone, and the border pixel matches its resting
    // value within 1 per channel.
    EXPECT_TRUE (coloursNear (edge(), restingEdge, 1));
}

TEST (HubWindow, SettingsTabShowsTheSettingsCardsAndHidesTheControls)
{
    HubWindow w;

    // Before the first paint the tabs have no area.
    w.editor->clickAt ({ 100, 140 });
    EXPECT_EQ (w.editor->getShownPage(), ZentroAudioProcessorEditor::Page::plugins);

    w.editor->clickAt ({ 370, 150 });
    // Card 0 is selected first, so the test can show that switching pages clears the selection.
    ASSERT_EQ (w.editor->getSelectedCard(), 0);
    // The snapshot is taken only for its side effect of painting, after which the tab clicks below
    // register.
    w.snapshot();
    w.editor->clickAt ({ 100, 126 }); // top edge of the Settings tab counts
    EXPECT_EQ (w.editor->getShownPage(), ZentroAudioProcessorEditor::Page::settings);
    EXPECT_EQ (w.editor->getSelectedCard(), -1);
    EXPECT_FALSE (w.editor->getRefreshButton().isVisible());
    EXPECT_FALSE (w.editor->getOpenFolderButton().isVisible());
    EXPECT_FALSE (w.editor->getMessageLabel().isVisible());

    auto image = w.snapshot();
    EXPECT_TRUE (coloursNear (image.getPixelAt (1070, 162), card)); // first card, 220..1090 x 98..168
    EXPECT_TRUE (coloursNear (image.getPixelAt (1070, 244), card)); // second card from y 180
    EXPECT_TRUE (coloursNear (image.getPixelAt (1070, 174), background)); // the gap between them
    EXPECT_TRUE (coloursNear (image.getPixelAt (1000, 400), background)); // no detail panel here
    EXPECT_TRUE (coloursNear (image.getPixelAt (1, 144), highlight)); // strip moved to the Settings tab
    EXPECT_FALSE (coloursNear (image.getPixelAt (1, 108), highlight));

    w.editor->clickAt ({ 370, 150 }); // where a card would be
    EXPECT_EQ (w.editor->getSelectedCard(), -1);
    EXPECT_EQ (w.editor->getShownPage(), ZentroAudioProcessorEditor::Page::settings);

    w.editor->clickAt ({ 199, 125 }); // bottom-right corner of the Plugins tab
    EXPECT_EQ (w.editor->getShownPage(), ZentroAudioProcessorEditor::Page::plugins);
    EXPECT_TRUE (w.editor->getOpenFolderButton().isVisible());
    EXPECT_TRUE (w.editor->getMessageLabel().isVisible());
}

TEST (HubWindow, ShowsInstallStateFromTheRegistryAndTheSeriesFolder)
{
    veldra::registryFile().getParentDirectory().createDirectory();
    using Row = veldra::RegistryEntry;
    // These rows are written before the window is built. Entry 1's row records a path that does
    // not exist, and two ids are unknown to the catalogue, one of them with an empty name.
    veldra::saveRegistry ({ Row { "corvane", "CORVANE", "0.9.2", "/no/longer/here/CORVANE.so", {}, "2026-03-07" },
                            Row { "extra1", "", "2.0.0", "/nowhere", {}, "2026-03-07" },
                            Row { "extra2", "EXTRA", "2.0.0", "/nowhere", {}, "2026-03-07" } });
    HubWindow w;
    const auto folder = zentro::vst3InstallFolder();
    // The bundle directory is made after the window exists; refreshAll rereads both the registry
    // and the folder.
    folder.getChildFile ("TAMBLE.vst3").createDirectory();

    w.editor->refreshAll();
    EXPECT_EQ (w.editor->getMessageLabel().getText(), "Plugin state refreshed.");
    ASSERT_EQ (w.editor->getCatalogue().size(), 10); // eight built in and two unknown ids
    // A bundle directory in the series folder is enough to make entry 3 installed, without any
    // registry row.
    EXPECT_TRUE (w.entry (3).installed);

    // A recorded path that is gone: not installed, yet a path is on record.
    using Rows = std::vector<std::pair<juce::String, juce::String>>;
    // The Version row shows the catalogue's v1.0.0 even though entry 1's row records 0.9.2. Only
    // entry 2, with neither a row nor a bundle, reads Missing for VST3.
    EXPECT_EQ (ZentroAudioProcessorEditor::detailRowsFor (w.entry (1)),
               (Rows { { "Status", "Not installed" }, { "Version", "v1.0.0" }, { "VST3", "Found" } }));
    EXPECT_EQ (ZentroAudioProcessorEditor::detailRowsFor (w.entry (3)),
               (Rows { { "Status", "Installed" }, { "Version", "v1.0.0" }, { "VST3", "Found" } }));
    EXPECT_EQ (ZentroAudioProcessorEditor::detailRowsFor (w.entry (2)),
               (Rows { { "Status", "Not installed" }, { "Version", "v1.0.0" }, { "VST3", "Missing" } }));
    // The hub's own panel has no VST3 row; its row points at the running test program.
    EXPECT_EQ (ZentroAudioProcessorEditor::detailRowsFor (w.entry (0)),
               (Rows { { "Status", "Installed" }, { "Version", "v1.0.0" } }));

    // The not-installed pill's base colour is pinned here; the installed pill is checked only
    // through its rendered pixels below.
    EXPECT_EQ (ZentroAudioProcessorEditor::statusPillFor (w.entry (2)).text, "Not installed");
    EXPECT_EQ (ZentroAudioProcessorEditor::statusPillFor (w.entry (2)).base.getARGB(), 0xff5f5e5a);
    EXPECT_EQ (ZentroAudioProcessorEditor::statusPillFor (w.entry (3)).text, "Installed");

    // Pills at the bottom row of their cards: installed and not installed differ.
    const auto image = w.snapshot();
    const auto pillPixel = [&image] (juce::Rectangle<int> c)
    { return image.getPixelAt (c.getX() + 18, c.getY() + 83); }; // left end of the pill, clear of its text
    const auto cards = w.editor->getCardBounds();
    const auto notInstalled = ZentroAudioProcessorEditor::statusPillFor (w.entry (2)).base;
    const auto installed = ZentroAudioProcessorEditor::statusPillFor (w.entry (3)).base;
    const auto tint = [&] (int i)
    { return over (card, w.entry (i).accentColour.withAlpha (0.08f)); };
    // Each pill is its base colour at alpha 0.22 over the card's resting tint, so the two pill
    // pixels differ only through their base colours.
    EXPECT_TRUE (coloursNear (pillPixel (cards[2]), over (tint (2), notInstalled.withAlpha (0.22f))));
    EXPECT_TRUE (coloursNear (pillPixel (cards[3]), over (tint (3), installed.withAlpha (0.22f))));

    // Ten and more cards: the fifth row starts at 578 and runs off the bottom edge.
    EXPECT_EQ (cards[8], juce::Rectangle<int> (220, 578, 304, 108));
    EXPECT_EQ (cards[9].getY(), 578);
    EXPECT_GT (cards[9].getBottom(), w.editor->getHeight());

    // A refresh keeps a selection past the end of a shorter catalogue.
    w.editor->clickAt (cards[8].getCentre());
    ASSERT_EQ (w.editor->getSelectedCard(), 8);
    veldra::saveRegistry ({});
    w.editor->refreshAll();
    EXPECT_EQ (w.editor->getCatalogue().size(), 8);
    EXPECT_EQ (w.editor->getSelectedCard(), 8);
    // Index 8 stays selected even though only eight entries remain, and the detail panel draws no
    // badge for it: the badge pixel is plain sidebar.
    EXPECT_TRUE (coloursNear (w.snapshot().getPixelAt (1110 - 151 + 4, 16 + 26), sidebar));
}

TEST (HubWindow, NarrowLayoutHasOneColumn)
{
    HubWindow w;
    w.editor->setSize (1000, 680);
    const auto cards = w.editor->getCardBounds();
    // Below the two-column width, one column takes the width from 220 to 730, and rows still step
    // by 120.
    EXPECT_EQ (cards[0], juce::Rectangle<int> (220, 98, 510, 108));
    EXPECT_EQ (cards[1], juce::Rectangle<int> (220, 218, 510, 108));
}

TEST (HubWindow, BuildCatalogueDropsRowsAddedByARefresh)
{
    veldra::registryFile().getParentDirectory().createDirectory();
    veldra::saveRegistry ({ veldra::RegistryEntry { "extra", "EXTRA", "2.0.0", "/nowhere", {}, "2026-03-07" } });
    HubWindow w;
    // Nine entries: the eight built-in ones plus the unknown registry id, merged in when the
    // editor was built.
    ASSERT_EQ (w.editor->getCatalogue().size(), 9);
    // buildCatalogue on its own returns to the eight built-in entries with no install state,
    // dropping what the merge added.
    w.editor->buildCatalogue();
    ASSERT_EQ (w.editor->getCatalogue().size(), 8);
    for (const auto& e : w.editor->getCatalogue())
        EXPECT_TRUE (! e.installed && e.installedPath.isEmpty() && e.installedVersion.isEmpty()) << e.id;
}

TEST (HubWindow, OpenVst3FolderHandsExactlyTheFolderToTheOpener)
{
    const auto folder = zentro::vst3InstallFolder();
    const juce::Colour failure (0xffe24b4a);

    struct Case
    {
        const char* what;
        bool makeFile;
        bool makeFolder;
        bool launcherStarts;
        bool opened;
    };
    // When a case fails, the launcher is reached only if a directory stands at the folder's path.
    // A file in its place fails before any launch.
    const Case cases[] = {
        { "missing: created, then opened", false, false, true, true },
        { "present", false, true, true, true },
        { "the opener cannot be started", false, true, false, false },
        { "a file stands where the folder should be", true, false, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts with no folder and only its parent present, so cases never see each
        // other's files.
        folder.deleteRecursively();
        folder.getParentDirectory().createDirectory();
        if (c.makeFile)
            folder.create();
        if (c.makeFolder)
            folder.createDirectory();

        HubWindow w;
        // Declared after the window, so the launcher override is cleared before the window is
        // destroyed at the end of each iteration.
        RecordingLauncher launcher (c.launcherStarts);
        // Preset text and colour let the test show that a successful open leaves the label
        // untouched.
        w.editor->getMessageLabel().setText ("before", juce::dontSendNotification);
        const auto colourBefore = w.editor->getMessageLabel().findColour (juce::Label::textColourId);

        // Calls the button's handler directly, with no mouse event involved.
        w.editor->getOpenFolderButton().onClick();

        const auto& label = w.editor->getMessageLabel();
        if (c.opened)
        {
            EXPECT_TRUE (folder.isDirectory());
            EXPECT_EQ (launcher.calls, juce::StringArray ({ "xdg-open\x1f" + folder.getFullPathName() }));
            EXPECT_EQ (label.getText(), "before");
            EXPECT_EQ (label.findColour (juce::Label::textColourId), colourBefore);
        }
        else
        {
            EXPECT_EQ (label.getText(), "Could not open VST3 folder.");
            EXPECT_EQ (label.findColour (juce::Label::textColourId), failure);
            // Zero calls when a file blocks the folder, and exactly one when the launcher itself
            // reports failure.
            EXPECT_EQ (launcher.calls.size(), c.launcherStarts ? 0 : 1);
            if (c.makeFile)
            {
                // The file standing in the folder's place is left as it was, not replaced by a
                // directory.
                EXPECT_TRUE (folder.existsAsFile());
            }
        }
    }
}

TEST (HubWindow, HeaderButtonsKeepTheirGoldWhateverHoldsTheFocus)
{
    HubWindow w;
    veldra::test::ignoreXErrors();
    w.editor->addToDesktop (0);
    w.editor->setVisible (true);
    auto& refresh = w.editor->getRefreshButton();
    auto& openFolder = w.editor->getOpenFolderButton();

    // Three passes: focus on nothing, then on Refresh, then on Open Folder; focus from one pass is
    // not cleared before the next.
    for (auto* focused : { (juce::Component*) nullptr, (juce::Component*) &refresh, (juce::Component*) &openFolder })
    {
        if (focused != nullptr)
        {
            focused->grabKeyboardFocus();
            // hasKeyboardFocus(true) also counts a focused child, so this confirms the grab landed
            // on the button or inside it.
            ASSERT_TRUE (focused->hasKeyboardFocus (true));
        }
        const auto image = w.snapshot();
        for (auto* button : { &refresh, &openFolder })
        {
            // Left of the caption, inside the outline.
            const auto p = button->getBounds().getTopLeft() + juce::Point<int> (4, 14);
            // This is an exact ARGB match rather than coloursNear, so any blend or shift of the
            // gold caused by focus fails the test.
            EXPECT_EQ (image.getPixelAt (p.x, p.y).getARGB(), highlight.getARGB()) << button->getButtonText().toStdString() << " with focus on " << (focused != nullptr ? focused->getName().toStdString() : "nothing");
        }
    }
    // Taken off the desktop before the HubWindow members are destroyed.
    w.editor->removeFromDesktop();
}
