/*
 * Declares the theme's colours as extern constants, so that all users share one object per colour
 * and the values stand in one place.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

// The window's one dark theme.
namespace palette
{
extern const juce::Colour bg;
extern const juce::Colour field;
extern const juce::Colour panel;
extern const juce::Colour text;
extern const juce::Colour border;
extern const juce::Colour muted;
extern const juce::Colour accent;
extern const juce::Colour positive;
extern const juce::Colour negative;
}
