/*
 * Applies the palette to the framework's widgets by colour id, once, in the constructor. These are
 * defaults: a widget that sets a colour id on itself keeps its own colour, and
 * drawButtonBackground receives whichever of the two applies. It then shades that colour for the
 * button's state before filling and outlining.
 */
#include "app/look/CenterLook.h"

#include "app/look/Palette.h"

namespace krd
{

CenterLook::CenterLook()
{
    setColour (juce::TextButton::buttonColourId, palette::field);
    setColour (juce::TextButton::textColourOffId, palette::text);
    setColour (juce::TextEditor::backgroundColourId, palette::field);
    setColour (juce::TextEditor::textColourId, palette::text);
    setColour (juce::TextEditor::outlineColourId, palette::border);
    setColour (juce::TextEditor::focusedOutlineColourId, palette::accent);
    setColour (juce::CaretComponent::caretColourId, palette::accent);
    setColour (juce::ComboBox::backgroundColourId, palette::field);
    setColour (juce::ComboBox::textColourId, palette::text);
    setColour (juce::ComboBox::outlineColourId, palette::border);
    setColour (juce::ScrollBar::thumbColourId, palette::border.brighter (0.2f));
}

void CenterLook::drawButtonBackground (juce::Graphics& g,
                                       juce::Button& button,
                                       const juce::Colour& backgroundColour,
                                       bool shouldDrawButtonAsHighlighted,
                                       bool shouldDrawButtonAsDown)
{
    // Half a pixel in, so that the 1-pixel outline falls on whole pixels.
    auto bounds = button.getLocalBounds().toFloat();
    // A 100 by 30 button gives a 99 by 29 outline starting at 0.5, 0.5; the clamp keeps an empty
    // button from getting a negative size.
    bounds = { bounds.getX() + 0.5f, bounds.getY() + 0.5f,
               juce::jmax (0.0f, bounds.getWidth() - 1.0f), juce::jmax (0.0f, bounds.getHeight() - 1.0f) };

    auto fill = backgroundColour;
    // Pressed is tested first, so a button that is both pressed and hovered gets darker, not
    // brighter.
    if (shouldDrawButtonAsDown)
        fill = fill.darker (0.2f);
    else if (shouldDrawButtonAsHighlighted)
        fill = fill.brighter (0.15f);

    const auto alpha = button.isEnabled() ? 1.0f : 0.35f;
    g.setColour (fill.withMultipliedAlpha (alpha));
    g.fillRoundedRectangle (bounds, 7.0f);

    // Compares the colour passed in, not the shaded fill, so hovering or pressing does not change
    // which outline is chosen.
    const auto outline = backgroundColour == palette::accent ? palette::accent
                                                             : palette::border.withMultipliedAlpha (alpha);
    g.setColour (outline);
    g.drawRoundedRectangle (bounds, 7.0f, 1.0f);
}

} // namespace krd
