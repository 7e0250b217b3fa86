/*
 * Builds and refreshes the hub page's channel table. Free functions turn the process's channel
 * snapshots into rows, their texts and the scroll thumb's geometry. Editor members lay out ten
 * slots of labels and gain sliders, fill them from the rows starting at scrollOffset, and paint
 * stripes, meter bars and the scroll bar. A refresh records in rowInstanceIds which instance each
 * slot shows, and a user move of a slot's slider later writes the gain to that id. The painting
 * reads only the stored paint state `painted`, never the arrays the refresh writes.
 */
#include "BrevantHubTable.h"

#include "BrevantEditor.h"
#include "UndoStore.h"

#include <algorithm>

namespace brevant::hubtable
{
std::vector<ChannelSnapshot> channelRows (const BrevantAudioProcessor& hub)
{
    // The caller's own entry and every non-channel instance are dropped; the survivors keep the
    // order collectChannelSnapshots returned.
    auto rows = collectChannelSnapshots (hub);
    rows.erase (std::remove_if (rows.begin(), rows.end(), [] (const ChannelSnapshot& row)
                                { return row.isSelf || ! row.isChannel; }),
                rows.end());
    return rows;
}

juce::String shownTrackName (const juce::String& displayName)
{
    // With longestShownName at 18, a 20-character name keeps 17 characters plus "...", 20 in all;
    // a name of exactly 18 is shown whole.
    if (displayName.length() > longestShownName)
        return displayName.substring (0, longestShownName - 1) + "...";
    return displayName;
}

juce::String countLine (int connected, int active)
{
    return juce::String (connected) + " CONNECTED  /  " + juce::String (active) + " ACTIVE";
}

juce::String rangeLine (int scrollOffset, int numRows)
{
    if (numRows <= 0)
        return {};
    // The offset is 0-based but shown 1-based, and the end is clamped to the row count: offset 4
    // with 14 rows gives "5-14 OF 14".
    return juce::String (scrollOffset + 1) + "-" + juce::String (std::min (scrollOffset + visibleRows, numRows)) + " OF " + juce::String (numRows);
}

ScrollThumb scrollThumb (int scrollOffset, int numRows)
{
    // The thumb's length is the visible share of the rows, at least 28 units; its top moves over
    // the rest of the track in proportion to the offset. With 20 rows, length is 10/20 × 217 =
    // 108.5; at the last offset, 10, top is 348 + 108.5 = 456.5, so the thumb ends at 565, the
    // track's end. Both divisors are kept at 1 or more, so zero rows, or no more rows than fit,
    // never divide by zero.
    const auto track = scrollTrack();
    const float length = std::max (28.0f, (float) visibleRows / (float) std::max (numRows, 1) * track.getHeight());
    const float top = track.getY() + (float) scrollOffset / (float) std::max (numRows - visibleRows, 1) * (track.getHeight() - length);
    return { top, length };
}

juce::Rectangle<float> meterTrack (int slot)
{
    // Slots are 22 units apart from y 348, and the 5-unit bar sits 7 units into its row, so slot
    // 2's track spans y 399 to 404.
    return { 636.0f, 348.0f + 22.0f * (float) slot + 7.0f, 82.0f, 5.0f };
}

juce::Rectangle<float> scrollTrack()
{
    // 217 units from 348 reaches 565, the bottom of the tenth row's 19-unit stripe (348 + 9 × 22 +
    // 19).
    return { 894.0f, 348.0f, 4.0f, 217.0f };
}
}

namespace
{
namespace table = brevant::hubtable;

constexpr juce::uint32 cream = BrevantPalette::softAccent;
constexpr juce::uint32 gold = BrevantPalette::accent;

juce::Colour colour (juce::uint32 argb, float alpha)
{
    return juce::Colour (argb).withAlpha (alpha);
}

// A slider the user is dragging is never moved from under the mouse.
bool isHeldByAnyMouse (const juce::Component& component)
{
    // Every mouse source counts, touches and pens included: the slider is held if any source is
    // over it with a button down.
    for (const auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.getComponentUnderMouse() == &component && source.getCurrentModifiers().isAnyMouseButtonDown())
            return true;
    return false;
}
}

//==============================================================================
void BrevantAudioProcessorEditor::setupHubRows()
{
    // Each slider is bound to its slot index, not to a channel; the channel is looked up through
    // rowInstanceIds each time the slider is used.
    for (size_t i = 0; i < (size_t) numTableRows; ++i)
    {
        for (auto* label : { &rowNameLabels[i], &rowLevelLabels[i], &rowGainLabels[i] })
            styleValueLabel (*label);
        setupRowSlider (rowGainSliders[i], (int) i);
    }

    styleValueLabel (hubCountLabel);
    hubCountLabel.setColour (juce::Label::textColourId, colour (cream, 0.84f));
    hubCountLabel.setFont (juce::Font (10.0f, juce::Font::bold));

    styleValueLabel (pageLabel);
    pageLabel.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (0.62f));
}

void BrevantAudioProcessorEditor::setupRowSlider (juce::Slider& slider, int slot)
{
    surface.addAndMakeVisible (slider);
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The row writes its channel's hub gain.
    slider.setRange (brevant::param::hubGain.minimum, brevant::param::hubGain.maximum, brevant::gainStepDb);
    slider.setDoubleClickReturnValue (true, brevant::param::hubGain.defaultValue);
    // Crossing the whole gain range takes 5200 pixels of drag, so a small mouse move gives a small
    // gain step.
    slider.setMouseDragSensitivity (5200);
    // A wheel turned over a row reaches the editor and scrolls the table.
    slider.setScrollWheelEnabled (false);
    slider.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The drag start arrives before the drag's first value change, so the undo snapshot holds the
    // gains from before the drag.
    slider.onDragStart = [this, slot]
    { rowGainDragStarted (slot); };
    slider.onValueChange = [this, slot]
    { rowGainChanged (slot); };
}

void BrevantAudioProcessorEditor::layoutHubRows()
{
    for (int i = 0; i < numTableRows; ++i)
    {
        const auto slot = (size_t) i;
        // Rows start at y 346, 22 units apart, in line with the stripes and meter tracks that
        // paintRightPanelContent draws from 348. Columns: name 414–568, level 570–628, meter
        // 636–718, slider 724–854, gain text 858–888.
        rowNameLabels[slot].setBounds (414, 346 + 22 * i, 154, 22);
        rowLevelLabels[slot].setBounds (570, 346 + 22 * i, 58, 22);
        rowGainSliders[slot].setBounds (724, 347 + 22 * i, 130, 20);
        rowGainLabels[slot].setBounds (858, 346 + 22 * i, 30, 22);
    }
    hubCountLabel.setBounds (406, 302, 482, 16);
    pageLabel.setBounds (646, 570, 110, 20);
}

void BrevantAudioProcessorEditor::updateHubRows()
{
    // Values set here must not be written back to the channels.
    const juce::ScopedValueSetter<bool> refreshing (updatingRows, true);

    const auto rows = table::channelRows (processorRef);
    const int n = (int) rows.size();
    const int active = (int) std::count_if (rows.begin(), rows.end(), [] (const brevant::ChannelSnapshot& row)
                                            { return row.active; });

    channelRowCount = n;
    // The offset is clamped to the current row count. With 14 rows the largest offset is 4; if the
    // rows drop to 8, it falls back to 0, so a table that fits never stays scrolled.
    scrollOffset = juce::jlimit (0, std::max (0, n - numTableRows), scrollOffset);

    for (size_t s = 0; s < (size_t) numTableRows; ++s)
    {
        // Slot s shows row scrollOffset + s.
        const int k = scrollOffset + (int) s;
        if (k < n)
        {
            const auto& row = rows[(size_t) k];

            // A new occupant's level shows at once instead of gliding from the old one's.
            if (rowInstanceIds[s] != row.instanceId)
                rowLevelDb[s] = -100.0f;
            rowInstanceIds[s] = row.instanceId;

            // smoothMeterDb moves the shown level one step toward the snapshot's RMS level, so
            // meters glide between refreshes.
            rowLevelDb[s] = smoothMeterDb (rowLevelDb[s], row.rmsDb);
            // Maps -60..0 dB onto a 0..1 fill: -15 dB gives 0.75; -60 dB and below give 0,
            // anything above 0 dB gives 1.
            rowMeterFill[s] = juce::jlimit (0.0f, 1.0f, (rowLevelDb[s] + 60.0f) / 60.0f);

            rowNameLabels[s].setText (table::shownTrackName (row.displayName), juce::dontSendNotification);
            rowLevelLabels[s].setText (row.clip ? juce::String ("CLIP") : formatLevelDb (rowLevelDb[s]), juce::dontSendNotification);
            rowGainLabels[s].setText (juce::String (row.hubGainDb, 1), juce::dontSendNotification);

            if (! isHeldByAnyMouse (rowGainSliders[s]))
                rowGainSliders[s].setValue (row.hubGainDb, juce::dontSendNotification);
        }
        else
        {
            // An id of 0 marks the slot empty; rowGainDragStarted and rowGainChanged then write
            // nothing. The level reset to -100 lets a later occupant show its level at once.
            rowInstanceIds[s] = 0;
            rowMeterFill[s] = 0.0f;
            rowLevelDb[s] = -100.0f;
            for (auto* label : { &rowNameLabels[s], &rowLevelLabels[s], &rowGainLabels[s] })
                label->setText ("-", juce::dontSendNotification);
            rowGainSliders[s].setValue (0.0, juce::dontSendNotification);
        }
    }

    hubCountLabel.setText (table::countLine (n, active), juce::dontSendNotification);
    pageLabel.setText (table::rangeLine (scrollOffset, n), juce::dontSendNotification);
}

void BrevantAudioProcessorEditor::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // The wheel scrolls the table only on the hub's main page, and only while the report is
    // hidden.
    if (! processorRef.isHubInstance() || settingsShown || reportShown)
        return;

    // The position is taken in design units, so the panel bounds hold at any UI scale.
    const auto position = event.getEventRelativeTo (&surface).position;
    if (position.x < (float) table::panelLeft || position.x > (float) table::panelRight
        || position.y < (float) table::panelTop || position.y > (float) table::panelBottom)
        return;

    const int n = (int) table::channelRows (processorRef).size();
    // Scrolling does nothing when every row already fits.
    if (n <= numTableRows)
        return;

    // One row per event, whatever the size of the turn.
    scrollOffset = juce::jlimit (0, n - numTableRows, scrollOffset + (wheel.deltaY < 0.0f ? 1 : -1));

    // The table, control visibility and changed areas are brought up to date at once rather than
    // at the next timer tick.
    updateHubRows();
    updateControlVisibility();
    repaintChanges();
}

void BrevantAudioProcessorEditor::rowGainDragStarted (int slot)
{
    // An empty slot has no channel, so no undo step is captured.
    if (slot < 0 || slot >= numTableRows || rowInstanceIds[(size_t) slot] == 0)
        return;

    // UNDO then gives every channel back its gain from before the drag.
    processorRef.captureUndo (brevant::manualUndoLabel);
}

void BrevantAudioProcessorEditor::rowGainChanged (int slot)
{
    // Values set by a refresh are skipped, so only user moves reach setHubGainById.
    if (updatingRows || slot < 0 || slot >= numTableRows || rowInstanceIds[(size_t) slot] == 0)
        return;

    const auto value = (float) rowGainSliders[(size_t) slot].getValue();
    // A channel destroyed since the last refresh is skipped; its slot empties at the next one.
    brevant::setHubGainById (rowInstanceIds[(size_t) slot], value);
    // The gain text follows the slider at once instead of waiting for the next refresh.
    rowGainLabels[(size_t) slot].setText (juce::String (value, 1), juce::dontSendNotification);
}

//==============================================================================
void BrevantAudioProcessorEditor::paintRightPanelContent (juce::Graphics& g) const
{
    const auto white = [] (float alpha)
    { return juce::Colours::white.withAlpha (alpha); };

    // Four cases, from the painted state: a channel instance gets the sync notice, a hub with no
    // channels gets the empty notice, the rows and scrolling forms get headers, stripes and empty
    // meter tracks, and any other form draws nothing here.
    if (! painted.backdrop.hub)
    {
        g.setColour (juce::Colours::black.withAlpha (0.2f));
        g.fillRoundedRectangle (470.0f, 338.0f, 354.0f, 148.0f, 18.0f);
        g.setColour (colour (0xFF0C0D0D, 0.88f));
        g.fillRoundedRectangle (486.0f, 350.0f, 322.0f, 124.0f, 16.0f);
        g.setColour (colour (0xFF6F7782, 0.28f));
        g.drawRoundedRectangle (486.0f, 350.0f, 322.0f, 124.0f, 16.0f, 1.0f);
        drawBrevantText (g, "Synced with the master Hub", { 486, 374, 322, 24 }, juce::Colour (BrevantPalette::mutedText), 14.0f, true);
        drawBrevantText (g, "This Mix Gain knob mirrors the same Mix Gain row on the master Hub.", { 514, 412, 266, 44 }, white (0.44f), 11.5f, true, juce::Justification::centred, 2);
        return;
    }

    const auto form = painted.backdrop.table;
    if (form == brevant::TableForm::empty)
    {
        g.setColour (juce::Colours::black.withAlpha (0.48f));
        g.fillRoundedRectangle (458.0f, 330.0f, 378.0f, 176.0f, 18.0f);
        g.setColour (colour (0xFF12110D, 0.96f));
        g.fillRoundedRectangle (476.0f, 344.0f, 342.0f, 148.0f, 16.0f);
        g.setColour (colour (gold, 0.3f));
        g.drawRoundedRectangle (476.0f, 344.0f, 342.0f, 148.0f, 16.0f, 1.1f);
        drawBrevantText (g, "No channel instances connected", { 476, 372, 342, 26 }, juce::Colour (cream), 15.0f, true);
        drawBrevantText (g, "Put BREVANT on tracks, then set those instances to CHANNEL.", { 504, 416, 286, 46 }, white (0.54f), 11.5f, true, juce::Justification::centred, 2);
        return;
    }
    if (form != brevant::TableForm::rows && form != brevant::TableForm::scrolling)
        return;

    g.setColour (juce::Colour (BrevantPalette::mutedText));
    g.setFont (juce::Font (10.0f, juce::Font::bold));
    g.drawText ("TRACK", 414, 328, 154, 16, juce::Justification::centredLeft, true);
    g.drawText ("LEVEL", 570, 328, 58, 16, juce::Justification::centred, true);
    g.drawText ("METER", 636, 328, 74, 16, juce::Justification::centred, true);
    g.drawText ("MIX GAIN", 748, 328, 128, 16, juce::Justification::centred, true);

    // The bars go over the tracks in paintTableMeters; no stripe reaches the bar of another row.
    for (int i = 0; i < numTableRows; ++i)
    {
        const float y = 348.0f + 22.0f * (float) i;
        // Stripes alternate alpha 10 and 5, even and odd slots.
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (i % 2 == 0 ? 10 : 5)));
        g.fillRoundedRectangle (406.0f, y, 482.0f, 19.0f, 6.0f);
        g.setColour (juce::Colour (0xFF252015));
        g.fillRoundedRectangle (table::meterTrack (i), 2.5f);
    }

    // The track is drawn only when there are more rows than fit; the thumb is drawn over it in
    // paintTableMeters.
    if (form == brevant::TableForm::scrolling)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 20));
        g.fillRoundedRectangle (table::scrollTrack(), 2.0f);
    }
}

void BrevantAudioProcessorEditor::paintTableMeters (juce::Graphics& g) const
{
    const auto form = painted.backdrop.table;
    if (form != brevant::TableForm::rows && form != brevant::TableForm::scrolling)
        return;

    for (int i = 0; i < numTableRows; ++i)
    {
        const auto slot = (size_t) i;
        const auto track = table::meterTrack (i);
        // A slot whose track lies outside the clip region is skipped, so repainting one meter's
        // area redraws only that bar.
        if (! g.clipRegionIntersects (track.getSmallestIntegerContainer()))
            continue;
        // An empty slot's bar is drawn fully transparent.
        g.setColour (juce::Colour (gold).withAlpha ((juce::uint8) (painted.slotFilled[slot] ? 224 : 0)));
        // The bar's width is the track width times the fill: a fill of 0.75 gives 61.5 of 82
        // units.
        g.fillRoundedRectangle (track.withWidth (track.getWidth() * painted.meterFill[slot]), 2.5f);
    }

    if (form == brevant::TableForm::scrolling)
    {
        g.setColour (juce::Colour (0xD1FFC233));
        // The thumb's place comes from the painted state, so it matches what the last repaint
        // recorded.
        g.fillRoundedRectangle (table::scrollTrack().getX(), painted.thumb.top, table::scrollTrack().getWidth(), painted.thumb.length, 2.0f);
    }
}
