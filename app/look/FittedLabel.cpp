/*
 * Sets the colour and font on the graphics context and leaves the fitting to drawFittedText; both
 * settings stay in force for whatever the caller draws next.
 */
#include "app/look/FittedLabel.h"

namespace krd
{

void drawFittedLabel (juce::Graphics& g,
                      const juce::String& text,
                      juce::Rectangle<int> area,
                      float fontHeight,
                      juce::Colour colour,
                      bool bold)
{
    g.setColour (colour);
    g.setFont (juce::Font (fontHeight, bold ? juce::Font::bold : juce::Font::plain));
    g.drawFittedText (text, area, juce::Justification::centredLeft, 2);
}

} // namespace krd
