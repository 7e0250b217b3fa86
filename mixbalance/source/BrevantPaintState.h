#pragma once

#include "BrevantHubTable.h"

#include <array>

namespace brevant
{
// What the right-hand panel draws behind the channel table's components.
enum class TableForm
{
    none, // another page, the report or a channel instance
    empty, // the invitation to load channel instances
    rows, // column heads, ten stripes and meter tracks
    scrolling // the same and a scroll bar
};

// Everything the editor draws itself, as of its last refresh. Painting reads
// only this, so that a paint of a small area never mixes two refreshes.
struct EditorPaintState
{
    // What stays put from one refresh to the next, kept as pixels.
    struct Backdrop
    {
        bool hub = false;
        bool settingsShown = false;
        bool reportShown = false;
        TableForm table = TableForm::none;
        int meterRefreshHz = 0;
        float uiScale = 0.0f;

        bool operator== (const Backdrop&) const = default;
    };
    Backdrop backdrop;

    // Drawn over the backdrop on every paint; all zero while the table is not shown.
    std::array<float, hubtable::visibleRows> meterFill {};
    std::array<bool, hubtable::visibleRows> slotFilled {};
    hubtable::ScrollThumb thumb; // while the table scrolls
};
}
