#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the module display's pop-up menus share: where they open, their look
// and how their item ids are grouped.
namespace corvane::display
{
inline juce::PopupMenu::Options menuOptions (juce::Component* parent, juce::Rectangle<int> screenArea, int minimumWidth)
{
    auto options = juce::PopupMenu::Options().withTargetScreenArea (screenArea).withMinimumWidth (minimumWidth);
    if (parent != nullptr)
        options = options.withParentComponent (parent);
    return options;
}

// Whether an item id is one of the count items from first.
inline bool isItemOf (int itemId, int first, int count)
{
    return itemId >= first && itemId < first + count;
}

// A menu takes no look and feel from its parent component by itself; given the
// parent's (the editor's), it and its sub-menus draw in the editor's style, and
// as the parent's child it scales with the editor's design surface.
inline juce::PopupMenu styledFor (juce::PopupMenu menu, juce::Component* parent)
{
    if (parent != nullptr)
        menu.setLookAndFeel (&parent->getLookAndFeel());
    return menu;
}
} // namespace corvane::display
