/*
 * Defines the theme's colours as 0xAARRGGBB values; the leading ff makes each of them fully
 * opaque.
 */
#include "app/look/Palette.h"

namespace palette
{
const juce::Colour bg       { 0xff07090c };
const juce::Colour field    { 0xff11161c };
const juce::Colour panel    { 0xff161c22 };
const juce::Colour text     { 0xffedf0f2 };
const juce::Colour border   { 0xff303c47 };
const juce::Colour muted    { 0xff98a5b0 };
const juce::Colour accent   { 0xffff792b };
const juce::Colour positive { 0xff39d27d };
const juce::Colour negative { 0xffff4f5e };
}
