#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace krd
{

// The round gear in the window's top right corner that opens and closes the settings panel.
class GearButton : public juce::Button
{
public:
    GearButton();

    bool keyPressed (const juce::KeyPress& key) override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    std::function<void()> onEscape;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GearButton)
};

} // namespace krd
