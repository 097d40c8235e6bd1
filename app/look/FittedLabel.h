#pragma once

#include <juce_graphics/juce_graphics.h>

namespace krd
{

// Draws a text centred-left into an area, squeezed or wrapped onto at most two lines.
void drawFittedLabel (juce::Graphics& g,
                      const juce::String& text,
                      juce::Rectangle<int> area,
                      float fontHeight,
                      juce::Colour colour,
                      bool bold);

} // namespace krd
