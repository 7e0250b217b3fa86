/*
 * Draws and drives the hub's window: a sidebar with two tabs, a grid of product cards with a
 * detail panel, and a settings page. The catalogue is rebuilt from the built-in rows and then
 * completed from the registry and the series' VST3 folder whenever refreshState runs: at
 * construction, from the refresh button, and once more from a call posted to the message loop.
 * Layout is fixed pixel arithmetic on the window's size; paint records the tab rectangles that
 * clickAt hit-tests, and clickAt uses the same getCardBounds as paint so a click lands on the card
 * drawn there. Clicks change only shownPage and selectedCard.
 */
#include "ZentroEditor.h"

#include "InstallState.h"
#include "ProductCatalogue.h"

namespace
{
constexpr juce::uint32 sidebarTopColour = 0xff17191e;
constexpr juce::uint32 failureColour = 0xffe24b4a;
constexpr juce::uint32 notInstalledColour = 0xff5f5e5a;
constexpr juce::uint32 installedColour = 0xff3fae6b;
constexpr juce::uint32 hubPillColour = 0xffc7a55a;

constexpr int sidebarWidth = 200;
constexpr int detailPanelWidth = 250;
constexpr int cardHeight = 108;
constexpr int cardGap = 12;
// Equal to cardHeight plus cardGap, so rows stand 12 pixels apart, like the columns.
constexpr int cardRowPitch = 120;
// The sidebar's 200 pixels plus the content's 20-pixel margin.
constexpr int gridLeft = 220;
constexpr int gridTop = 98;

juce::Font plainFont (float height)
{
    return juce::Font (height, juce::Font::plain);
}
juce::Font boldFont (float height)
{
    return juce::Font (height, juce::Font::bold);
}

// Text too long for its area ends in an ellipsis.
void drawLine (juce::Graphics& g, juce::Colour colour, juce::Font font, const juce::String& text, juce::Rectangle<int> area, juce::Justification justification)
{
    g.setColour (colour);
    g.setFont (font);
    g.drawText (text, area, justification, true);
}
}

ZentroAudioProcessorEditor::ZentroAudioProcessorEditor (ZentroAudioProcessor& p)
    : AudioProcessorEditor (p)
    , processorRef (p)
{
    juce::ignoreUnused (processorRef);
    buildCatalogue();
    refreshState();

    styleActionButton (refreshButton);
    styleActionButton (openFolderButton);
    refreshButton.onClick = [this]
    { refreshAll(); };
    openFolderButton.onClick = [this]
    { openVst3Folder(); };

    messageLabel.setColour (juce::Label::textColourId, mutedTextColour);
    messageLabel.setJustificationType (juce::Justification::centredLeft);
    messageLabel.setFont (plainFont (12.0f));
    addAndMakeVisible (messageLabel);

    // setSize makes resized run, which places the buttons and the label added above.
    setSize (windowWidth, windowHeight);

    // The refresh runs again once the message loop is running, this time also writing to the
    // message label; the SafePointer makes the call do nothing if the editor was deleted in the
    // meantime.
    juce::Component::SafePointer<ZentroAudioProcessorEditor> editor (this);
    juce::MessageManager::callAsync ([editor]
                                     {
        if (editor != nullptr)
            editor->refreshAll(); });
}

ZentroAudioProcessorEditor::~ZentroAudioProcessorEditor() = default;

void ZentroAudioProcessorEditor::styleActionButton (juce::TextButton& button)
{
    button.setColour (juce::TextButton::buttonColourId, highlightColour);
    // Both text colours are white, so a button's label looks the same whether or not it is toggled
    // on.
    button.setColour (juce::TextButton::buttonOnColourId, highlightColour.brighter (0.15f));
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    button.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    button.setLookAndFeel (&actionButtonLook);
    addAndMakeVisible (button);
}

// The framework's own drawing shifts the colour's saturation with keyboard
// focus; hover and press still lighten it here, focus changes nothing.
void ZentroAudioProcessorEditor::ActionButtonLook::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // A disabled button is drawn at half its alpha.
    auto colour = backgroundColour.withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);
    // contrasting moves the colour away from its own brightness, by 0.2 while pressed and by 0.05
    // while hovered.
    if (shouldDrawButtonAsDown || shouldDrawButtonAsHighlighted)
        colour = colour.contrasting (shouldDrawButtonAsDown ? 0.2f : 0.05f);

    // Inset by half a pixel so the one-pixel outline falls on whole pixels inside the button.
    const auto bounds = button.getLocalBounds().toFloat().reduced (0.5f, 0.5f);
    g.setColour (colour);
    g.fillRoundedRectangle (bounds, 6.0f);
    // The outline uses ComboBox's outline colour, as looked up from the button.
    g.setColour (button.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (bounds, 6.0f, 1.0f);
}

//==============================================================================
void ZentroAudioProcessorEditor::buildCatalogue()
{
    // The old rows are cleared so that a refresh replaces them rather than adding a second set.
    catalogue.clear();
    catalogue.addArray (zentro::builtInCatalogue());
}

void ZentroAudioProcessorEditor::refreshState()
{
    buildCatalogue();
    // Install state is applied to fresh built-in rows, so a product whose bundle was removed shows
    // as not installed after a refresh unless its registry path still exists.
    zentro::applyInstallState (catalogue, veldra::loadRegistry(), zentro::vst3InstallFolder());
}

void ZentroAudioProcessorEditor::refreshAll()
{
    refreshState();
    // Reset because a failed folder open may have turned the label red.
    messageLabel.setColour (juce::Label::textColourId, mutedTextColour);
    messageLabel.setText ("Plugin state refreshed.", juce::dontSendNotification);
    resized();
    repaint();
}

void ZentroAudioProcessorEditor::openVst3Folder()
{
    // Success leaves the message label as it is; only a failure writes to it.
    if (zentro::openSeriesFolder (zentro::vst3InstallFolder()))
        return;

    messageLabel.setColour (juce::Label::textColourId, juce::Colour (failureColour));
    messageLabel.setText ("Could not open VST3 folder.", juce::dontSendNotification);
    repaint();
}

//==============================================================================
juce::Rectangle<int> ZentroAudioProcessorEditor::getSidebarBounds() const
{
    return { 0, 0, sidebarWidth, getHeight() };
}

juce::Rectangle<int> ZentroAudioProcessorEditor::getDetailPanelBounds() const
{
    return { getWidth() - detailPanelWidth, 0, detailPanelWidth, getHeight() };
}

juce::Rectangle<int> ZentroAudioProcessorEditor::getContentBounds() const
{
    // The settings page has no detail panel, so its content reaches the right edge; jmax holds the
    // width at zero when the window is narrower than the sidebar.
    if (shownPage == Page::settings)
        return { sidebarWidth, 0, juce::jmax (0, getWidth() - sidebarWidth), getHeight() };
    return { sidebarWidth, 0, getWidth() - sidebarWidth - detailPanelWidth, getHeight() };
}

juce::Array<juce::Rectangle<int>> ZentroAudioProcessorEditor::getCardBounds() const
{
    // Two columns from a width of 1070 upward, one column below that.
    const int columns = getWidth() >= 1070 ? 2 : 1;
    // 490 is the sidebar, the detail panel and two 20-pixel margins (200 + 250 + 20 + 20). At 1070
    // pixels, two columns get (1070 - 490 - 12) / 2 = 284 pixels each; at 1069 pixels, one column
    // gets 579.
    const int cardWidth = (getWidth() - 490 - cardGap * (columns - 1)) / columns;

    juce::Array<juce::Rectangle<int>> cards;
    for (int i = 0; i < catalogue.size(); ++i)
        cards.add ({ gridLeft + (cardWidth + cardGap) * (i % columns), gridTop + cardRowPitch * (i / columns), cardWidth, cardHeight });
    return cards;
}

//==============================================================================
void ZentroAudioProcessorEditor::resized()
{
    const auto width = getWidth();
    // Laid out from the right: the folder button ends 270 pixels from the right edge, 20 pixels
    // before the detail panel, and the refresh button ends 12 pixels to its left.
    openFolderButton.setBounds (width - 408, 12, 138, 28);
    refreshButton.setBounds (openFolderButton.getX() - 88, 12, 76, 28);
    // As wide as a one-column card grid.
    messageLabel.setBounds (220, 54, width - 490, 18);

    const bool onPlugins = shownPage == Page::plugins;
    // Hidden on the settings page; clickAt calls resized on every page change so this takes
    // effect.
    openFolderButton.setVisible (onPlugins);
    refreshButton.setVisible (onPlugins);
    messageLabel.setVisible (onPlugins);
}

void ZentroAudioProcessorEditor::mouseUp (const juce::MouseEvent& event)
{
    clickAt (event.getPosition());
}

void ZentroAudioProcessorEditor::clickAt (juce::Point<int> position)
{
    // Switching page also clears the card selection.
    const auto showPage = [this] (Page page)
    {
        shownPage = page;
        selectedCard = -1;
        resized();
        repaint();
    };

    // These are the tab rectangles recorded by the last paint.
    if (tabBounds[0].contains (position))
        return showPage (Page::plugins);
    if (tabBounds[1].contains (position))
        return showPage (Page::settings);
    // Cards are not drawn on the settings page, so they are not hit-tested there.
    if (shownPage == Page::settings)
        return;

    const auto cards = getCardBounds();
    for (int i = 0; i < cards.size(); ++i)
    {
        if (cards.getReference (i).contains (position))
        {
            // Clicking the selected card again clears the selection: with selectedCard at 2, a
            // click on card 2 sets it to -1.
            selectedCard = selectedCard == i ? -1 : i;
            resized();
            repaint();
            return;
        }
    }
}

//==============================================================================
ZentroAudioProcessorEditor::StatusPill ZentroAudioProcessorEditor::statusPillFor (const PluginEntry& entry)
{
    // The hub's own entry, found by its id, always gets this pill, whatever its install state.
    if (entry.id == "zentro")
        return { "This app", juce::Colour (hubPillColour) };
    if (! entry.installed)
        return { "Not installed", juce::Colour (notInstalledColour) };
    return { "Installed", juce::Colour (installedColour) };
}

std::vector<std::pair<juce::String, juce::String>> ZentroAudioProcessorEditor::detailRowsFor (const PluginEntry& entry)
{
    std::vector<std::pair<juce::String, juce::String>> rows;
    rows.emplace_back ("Status", entry.installed ? "Installed" : "Not installed");
    // An installed entry shows the version recorded for its install, any other entry the
    // catalogue's version.
    rows.emplace_back ("Version", "v" + (entry.installed ? entry.installedVersion : entry.version));
    // The row tells whether an install path is recorded, not whether it still exists.
    if (entry.id != "zentro")
        rows.emplace_back ("VST3", entry.installedPath.isNotEmpty() ? "Found" : "Missing");
    return rows;
}

void ZentroAudioProcessorEditor::paint (juce::Graphics& g)
{
    const int H = getHeight();

    g.fillAll (backgroundColour);

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (sidebarTopColour), 0.0f, sidebarColour, (float) H));
    g.fillRect (getSidebarBounds());
    g.setColour (borderColour);
    g.drawLine ((float) sidebarWidth, 0.0f, (float) sidebarWidth, (float) H, 1.0f);

    // 36 pixels tall while the window is at least 64 high, then shrinking, and never negative: at
    // H = 50 it is 22.
    const int headerHeight = juce::jmax (0, juce::jmin (36, H - 28));
    PluginEntry hub;
    hub.id = "zentro";
    hub.name = "Zentro";
    hub.accentColour = highlightColour;
    // A throwaway entry lets the header reuse drawProductBadge; its id gives the ZN monogram.
    drawProductBadge (g, { 16, 14, 32, headerHeight }, hub, 8.0f);
    // The title takes up to 18 pixels and the subtitle the rest of the header.
    const int titleHeight = juce::jmin (18, headerHeight);
    drawLine (g, textColour, boldFont (15.0f), "Veldra", { 56, 14, 128, titleHeight }, juce::Justification::centredLeft);
    drawLine (g, mutedTextColour, plainFont (10.0f), "Plugin Manager", { 56, 14 + titleHeight, 128, headerHeight - titleHeight }, juce::Justification::centredLeft);

    // Set on every paint and nowhere else in this file, so clicks follow the tabs as they were
    // last drawn.
    tabBounds = { juce::Rectangle<int> { 0, 90, sidebarWidth, 36 }, juce::Rectangle<int> { 0, 126, sidebarWidth, 36 } };
    paintTab (g, tabBounds[0], "Plugins", shownPage == Page::plugins);
    paintTab (g, tabBounds[1], "Settings", shownPage == Page::settings);

    // The string literals are joined at compile time with the plug-in's version macro.
    drawLine (g, mutedTextColour, plainFont (10.0f), "Zentro v" JucePlugin_VersionString, { 16, H - 28, 168, 16 }, juce::Justification::centredLeft);

    // The settings page draws no cards and no detail panel.
    if (shownPage == Page::settings)
    {
        paintSettingsPage (g);
        return;
    }

    const auto content = getContentBounds();
    drawLine (g, textColour, boldFont (16.0f), "Veldra Library", { content.getX() + 20, content.getY() + 10, 220, 22 }, juce::Justification::centredLeft);
    drawLine (g, mutedTextColour, plainFont (11.0f), "Your installed plugins and their local status.", { content.getX() + 20, content.getY() + 30, 320, 18 }, juce::Justification::centredLeft);
    g.setColour (borderColour);
    // A separator under the heading, 78 pixels below the content's top.
    g.drawLine ((float) content.getX(), (float) content.getY() + 78.0f, (float) content.getRight(), (float) content.getY() + 78.0f, 1.0f);

    const auto cards = getCardBounds();
    // Indices are checked against both the card list and the catalogue.
    for (int i = 0; i < cards.size() && i < catalogue.size(); ++i)
        paintCard (g, cards.getReference (i), catalogue.getReference (i), i == selectedCard);

    paintDetailPanel (g);
}

void ZentroAudioProcessorEditor::paintCard (juce::Graphics& g, juce::Rectangle<int> bounds, const PluginEntry& entry, bool selected)
{
    const auto accent = entry.accentColour;
    const auto x = (float) bounds.getX();
    const auto y = (float) bounds.getY();
    const auto w = (float) bounds.getWidth();
    const auto h = (float) bounds.getHeight();

    g.setColour (cardColour);
    g.fillRoundedRectangle (x, y, w, h, 8.0f);
    // A selected card raises the accent tint from 8 to 18 percent alpha and gets a thicker outline
    // in the accent colour.
    g.setColour (accent.withAlpha (selected ? 0.18f : 0.08f));
    g.fillRoundedRectangle (x + 1.0f, y + 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f), 8.0f);
    g.setColour (selected ? accent : borderColour);
    g.drawRoundedRectangle (x, y, w, h, 8.0f, selected ? 1.6f : 1.0f);

    // A 14-pixel margin on every side; on a 108-pixel card the inner area is 80 high, and a card
    // too small for the margins gives an empty area rather than a negative one.
    const juce::Rectangle<int> inner (bounds.getX() + 14, bounds.getY() + 14, juce::jmax (bounds.getWidth() - 28, 0), juce::jmax (bounds.getHeight() - 28, 0));
    // At most 40 by 40, and never larger than the inner area.
    const juce::Rectangle<int> badge (inner.getX(), inner.getY(), juce::jmin (40, inner.getWidth()), juce::jmin (40, inner.getHeight()));
    drawProductBadge (g, badge, entry, 8.0f);

    // On a narrow card the gap shrinks: at an inner width of 30 the badge is 30 wide, the gap is 0
    // and the text gets no width.
    const int gap = juce::jmin (12, inner.getWidth() - badge.getWidth());
    const int textX = inner.getX() + badge.getWidth() + gap;
    const int textWidth = inner.getWidth() - badge.getWidth() - gap;
    const int nameHeight = juce::jmin (20, badge.getHeight());
    drawLine (g, textColour, boldFont (14.0f), entry.name, { textX, inner.getY(), textWidth, nameHeight }, juce::Justification::topLeft);
    drawLine (g, mutedTextColour, plainFont (11.0f), entry.tagline, { textX, inner.getY() + nameHeight, textWidth, badge.getHeight() - nameHeight }, juce::Justification::topLeft);

    // Pinned to the bottom of the inner area: on a 108-pixel card at y the inner area ends at y +
    // 94, so the row spans y + 74 to y + 94.
    const int rowHeight = juce::jmin (20, inner.getHeight());
    const int rowY = inner.getBottom() - rowHeight;
    const int pillWidth = juce::jmin (90, inner.getWidth());
    paintStatusPill (g, entry, { inner.getX(), rowY, pillWidth, rowHeight });

    // Same version rule as the detail panel's Version row.
    const auto version = "v" + (entry.installed ? entry.installedVersion : entry.version);
    drawLine (g, mutedTextColour, plainFont (10.0f), version, { inner.getX() + pillWidth, rowY, inner.getWidth() - pillWidth, rowHeight }, juce::Justification::centredRight);
}

void ZentroAudioProcessorEditor::paintStatusPill (juce::Graphics& g, const PluginEntry& entry, juce::Rectangle<int> area)
{
    const auto pill = statusPillFor (entry);
    // Always 18 pixels high, whatever the area's height, and at most 112 wide; on a card the area
    // is at most 90 wide.
    const juce::Rectangle<int> bounds (area.getX(), area.getY(), juce::jmax (0, juce::jmin (area.getWidth(), 112)), 18);

    g.setColour (pill.base.withAlpha (0.22f));
    g.fillRoundedRectangle (bounds.toFloat(), 9.0f);
    // brighter and then an alpha of 1 give opaque text in a lighter shade of the pill's colour.
    drawLine (g, pill.base.brighter (0.5f).withAlpha (1.0f), boldFont (10.0f), pill.text, bounds, juce::Justification::centred);
}

void ZentroAudioProcessorEditor::paintTab (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& label, bool selected)
{
    auto textArea = bounds;
    if (selected)
    {
        g.setColour (backgroundColour);
        g.fillRect (bounds);
        g.setColour (highlightColour);
        // The 3-pixel accent bar is cut off the left of textArea, so on the selected tab the text
        // starts 3 pixels further right.
        g.fillRect (textArea.removeFromLeft (juce::jmin (3, bounds.getWidth())));
    }

    // The leading spaces indent the label away from the tab's left edge.
    drawLine (g, selected ? textColour : mutedTextColour, selected ? boldFont (13.0f) : plainFont (13.0f), "   " + label, textArea, juce::Justification::centredLeft);
}

void ZentroAudioProcessorEditor::paintDetailPanel (juce::Graphics& g)
{
    const int W = getWidth();
    const int H = getHeight();
    const auto panel = getDetailPanelBounds();

    g.setColour (sidebarColour);
    g.fillRect (panel);
    g.setColour (borderColour);
    g.drawLine ((float) panel.getX(), 0.0f, (float) panel.getX(), (float) H, 1.0f);

    // Any index outside the catalogue, including -1 for no selection, shows the placeholder.
    if (selectedCard < 0 || selectedCard >= catalogue.size())
    {
        drawLine (g, mutedTextColour, plainFont (12.0f), "Select a plugin", panel, juce::Justification::centred);
        return;
    }

    const auto& entry = catalogue.getReference (selectedCard);
    // W - 234 is the panel's left edge (W - 250) plus 16, and a width of 218 leaves 16 pixels on
    // the right as well.
    juce::Rectangle<int> rows (W - 234, 16, 218, juce::jmax (H - 32, 0));

    const auto badgeRow = rows.removeFromTop (52);
    // Centred in the panel: W - 151 is the panel's edge plus 99, and 99 + 52 + 99 = 250.
    drawProductBadge (g, { W - 151, badgeRow.getY(), 52, badgeRow.getHeight() }, entry, 12.0f);
    rows.removeFromTop (8);
    drawLine (g, textColour, boldFont (16.0f), entry.name, rows.removeFromTop (22), juce::Justification::centred);
    drawLine (g, mutedTextColour, plainFont (12.0f), entry.tagline, rows.removeFromTop (18), juce::Justification::centred);
    rows.removeFromTop (12);

    g.setColour (mutedTextColour);
    g.setFont (plainFont (11.0f));
    // At most three lines, and with a minimum scale of 1 the text is never squeezed sideways.
    g.drawFittedText (entry.description, rows.removeFromTop (54), juce::Justification::centred, 3, 1.0f);
    rows.removeFromTop (14);

    // Each row takes its 24 pixels off rows, which is passed by reference, so the rows stack
    // downwards.
    for (const auto& [label, value] : detailRowsFor (entry))
        paintDetailRow (g, rows, label, value);
}

void ZentroAudioProcessorEditor::paintDetailRow (juce::Graphics& g, juce::Rectangle<int>& rowCursor, const juce::String& label, const juce::String& value)
{
    auto row = rowCursor.removeFromTop (24);
    const auto font = plainFont (12.0f);
    // The label gets the left half and the value the right half, aligned to the right.
    const auto labelArea = row.removeFromLeft (row.getWidth() / 2);
    drawLine (g, mutedTextColour, font, label, labelArea, juce::Justification::centredLeft);
    drawLine (g, textColour, font, value, row, juce::Justification::centredRight);

    g.setColour (borderColour);
    const auto bottom = (float) (labelArea.getBottom());
    // A thin rule along the bottom of the row, spanning label and value.
    g.drawLine ((float) labelArea.getX(), bottom, (float) row.getRight(), bottom, 0.5f);
}

void ZentroAudioProcessorEditor::paintSettingsPage (juce::Graphics& g)
{
    const auto content = getContentBounds();
    drawLine (g, textColour, boldFont (16.0f), "Settings", { content.getX() + 20, content.getY() + 14, 200, 24 }, juce::Justification::centredLeft);

    // The cards start 98 pixels below the content's top, and each call moves y down by 82: a
    // 70-pixel card plus a 12-pixel gap.
    int y = content.getY() + 98;
    paintSettingsCard (g, content, y, "Plugin installs", "Veldra installs to the standard VST3 location for your user, ~/.vst3/Veldra. Use the Library page button to open the VST3 folder when needed.");
    paintSettingsCard (g, content, y, "Version", "Zentro v" JucePlugin_VersionString);
}

void ZentroAudioProcessorEditor::paintSettingsCard (juce::Graphics& g, juce::Rectangle<int> content, int& y, const juce::String& title, const juce::String& body)
{
    // Inset 20 pixels on each side of the content, with a fixed height of 70.
    const juce::Rectangle<float> card ((float) content.getX() + 20.0f, (float) y, (float) content.getWidth() - 40.0f, 70.0f);
    g.setColour (cardColour);
    g.fillRoundedRectangle (card, 8.0f);
    g.setColour (borderColour.withAlpha ((juce::uint8) 0xa6));
    g.drawRoundedRectangle (card, 8.0f, 1.0f);

    drawLine (g, textColour, boldFont (13.0f), title, { content.getX() + 34, y + 10, juce::jmax (content.getWidth() - 68, 0), 20 }, juce::Justification::centredLeft);

    g.setColour (mutedTextColour);
    g.setFont (plainFont (12.0f));
    // The body gets at most two lines in 26 pixels.
    g.drawFittedText (body, { content.getX() + 34, y + 34, content.getWidth() - 68, 26 }, juce::Justification::centredLeft, 2);

    y += 82;
}
