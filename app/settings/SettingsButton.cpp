/*
 * Turns Escape into the onEscape callback; without a callback, Escape reaches the base button too.
 */
#include "app/settings/SettingsButton.h"

namespace krd
{

bool SettingsButton::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey && onEscape)
    {
        onEscape();
        return true;
    }

    return juce::Button::keyPressed (key);
}

} // namespace krd
