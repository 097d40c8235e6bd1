#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace krd
{

// A button of the settings panel: Escape on it closes the panel, every other key is the button's.
class SettingsButton : public juce::TextButton
{
public:
    SettingsButton() = default;

    bool keyPressed (const juce::KeyPress& key) override;

    std::function<void()> onEscape;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsButton)
};

} // namespace krd
