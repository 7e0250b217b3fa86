#pragma once

#include "PluginEntry.h"
#include "ZentroProcessor.h"

#include <array>
#include <utility>
#include <vector>

// The hub window: a sidebar with the series header and two tabs; on the
// Plugins page the product cards, a detail panel for the selected card, the
// Refresh and Open VST3 Folder buttons and a message line; on the Settings
// page two information cards. All but the buttons and the label is painted.
class ZentroAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    enum class Page
    {
        plugins,
        settings
    };

    struct StatusPill
    {
        juce::String text;
        juce::Colour base;
    };

    explicit ZentroAudioProcessorEditor (ZentroAudioProcessor&);
    ~ZentroAudioProcessorEditor() override;

    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // What a click at this point of the window does.
    void clickAt (juce::Point<int> position);

    void buildCatalogue();
    void refreshState();
    void refreshAll();
    void openVst3Folder();

    juce::Array<juce::Rectangle<int>> getCardBounds() const;
    juce::Rectangle<int> getContentBounds() const;
    juce::Rectangle<int> getDetailPanelBounds() const;
    juce::Rectangle<int> getSidebarBounds() const;

    // The text and colour of a card's status pill.
    static StatusPill statusPillFor (const PluginEntry& entry);
    // The label and value of each row of the detail panel below the description.
    static std::vector<std::pair<juce::String, juce::String>> detailRowsFor (const PluginEntry& entry);

    const juce::Array<PluginEntry>& getCatalogue() const noexcept { return catalogue; }
    int getSelectedCard() const noexcept { return selectedCard; }
    Page getShownPage() const noexcept { return shownPage; }
    juce::TextButton& getRefreshButton() noexcept { return refreshButton; }
    juce::TextButton& getOpenFolderButton() noexcept { return openFolderButton; }
    juce::Label& getMessageLabel() noexcept { return messageLabel; }

    static constexpr int windowWidth = 1110;
    static constexpr int windowHeight = 680;

private:
    void paintCard (juce::Graphics& g, juce::Rectangle<int> bounds, const PluginEntry& entry, bool selected);
    void paintTab (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& label, bool selected);
    void paintStatusPill (juce::Graphics& g, const PluginEntry& entry, juce::Rectangle<int> area);
    void paintDetailPanel (juce::Graphics& g);
    void paintDetailRow (juce::Graphics& g, juce::Rectangle<int>& rowCursor, const juce::String& label, const juce::String& value);
    void paintSettingsPage (juce::Graphics& g);
    void paintSettingsCard (juce::Graphics& g, juce::Rectangle<int> content, int& y, const juce::String& title, const juce::String& body);
    void styleActionButton (juce::TextButton& button);

    // Draws a push button in its own colour whatever holds the keyboard focus.
    struct ActionButtonLook : juce::LookAndFeel_V4
    {
        void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    };

    ZentroAudioProcessor& processorRef;
    ActionButtonLook actionButtonLook;
    juce::Array<PluginEntry> catalogue;
    int selectedCard = -1;
    Page shownPage = Page::plugins;
    juce::TextButton refreshButton { "Refresh" };
    juce::TextButton openFolderButton { "Open VST3 Folder" };
    juce::Label messageLabel;

    const juce::Colour backgroundColour { 0xff101114 };
    const juce::Colour sidebarColour { 0xff0b0c0f };
    const juce::Colour cardColour { 0xff1a1c21 };
    const juce::Colour borderColour { 0xff30333c };
    const juce::Colour highlightColour { 0xffc7a55a };
    const juce::Colour textColour { 0xfff2f0eb };
    const juce::Colour mutedTextColour { 0xff92949b };

    // Set by paint, read by clicks: empty until the window was first painted.
    std::array<juce::Rectangle<int>, 2> tabBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZentroAudioProcessorEditor)
};
