#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace krd
{

// Gives the framework's widgets the theme's colours and draws every button's background.
class CenterLook : public juce::LookAndFeel_V4
{
public:
    CenterLook();

    void drawButtonBackground (juce::Graphics& g,
                               juce::Button& button,
                               const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted,
                               bool shouldDrawButtonAsDown) override;
};

} // namespace krd
