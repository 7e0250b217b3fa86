#include "PresetNameDialog.h"

PresetNameDialog::PresetNameDialog()
    : juce::AlertWindow ("Save SORREL Preset", "Enter a name for this preset.", juce::MessageBoxIconType::NoIcon, nullptr)
{
    addTextEditor (fieldName, "My Preset", "Preset name:", false);
    addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // The buttons carry focus order 1; among equal orders the upper comes first.
    getTextEditor (fieldName)->setExplicitFocusOrder (1);
}

// Called when the window is mapped: from then on it can take the focus.
void PresetNameDialog::broughtToFront()
{
    juce::AlertWindow::broughtToFront();
    if (isShowing() && ! hasKeyboardFocus (true))
        getTextEditor (fieldName)->grabKeyboardFocus();
}
