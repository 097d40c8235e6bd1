/*
 * Draws buttons and labels into off-screen images and judges them by their pixels, so no window is
 * needed. A button is sampled in the middle and at its left edge and compared with colours worked
 * out from the palette. A label is judged by the bounds of its painted pixels, which keeps exact
 * glyph shapes out of the expectations.
 */
#include "app/look/CenterLook.h"
#include "app/look/FittedLabel.h"
#include "app/look/Palette.h"

#include <gtest/gtest.h>

namespace krd
{
namespace
{
// Hover and press are passed straight to the drawing call, while the enabled state has no
// parameter there and must be set on the button.
juce::Image drawButton (juce::Colour background, bool enabled, bool highlighted, bool down)
{
    CenterLook look;
    juce::TextButton button;
    button.setSize (60, 30);
    button.setEnabled (enabled);

    // Starts fully transparent, so the pixels read back hold the button's own paint and its alpha.
    juce::Image image (juce::Image::ARGB, 60, 30, true);
    juce::Graphics g (image);
    look.drawButtonBackground (g, button, background, highlighted, down);
    return image;
}

// The outline runs along the left edge, over the half pixel of fill there; the middle shows the fill.
juce::Colour fillOf (const juce::Image& image)    { return image.getPixelAt (30, 15); }
juce::Colour edgeOf (const juce::Image& image)    { return image.getPixelAt (0, 15); }
// The edge gets half the fill first and the outline over it. A disabled field's fill, at 0.35 of
// its alpha, adds only 0.175 there, while an opaque outline would hide it entirely.
juce::Colour edgeFor (juce::Colour fill, juce::Colour outline) { return fill.withMultipliedAlpha (0.5f).overlaidWith (outline); }

// Premultiplied blending rounds a little differently from juce::Colour's own arithmetic.
void expectNear (juce::Colour actual, juce::Colour expected)
{
    // At an alpha of 89, which is 0.35 of 255, one premultiplied step is already about 3 in
    // straight colour.
    constexpr int tolerance = 4;
    EXPECT_NEAR (actual.getAlpha(), expected.getAlpha(), tolerance);
    EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance);
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance);
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance);
}

TEST (CenterLook, ButtonFillAndOutlineFollowStateAndColour)
{
    struct Case { const char* name; juce::Colour background; bool enabled, highlighted, down; juce::Colour fill, outline; };
    // A disabled button fades its fill to 0.35 for both backgrounds, but its outline fades only on
    // the field colour.
    const Case cases[] = {
        { "plain", palette::field, true, false, false, palette::field, palette::border },
        { "hover", palette::field, true, true, false, palette::field.brighter (0.15f), palette::border },
        { "pressed wins over hover", palette::field, true, true, true, palette::field.darker (0.2f), palette::border },
        { "disabled field", palette::field, false, false, false, palette::field.withMultipliedAlpha (0.35f),
          palette::border.withMultipliedAlpha (0.35f) },
        { "disabled accent keeps a full outline", palette::accent, false, false, false,
          palette::accent.withMultipliedAlpha (0.35f), palette::accent },
    };

    for (const auto& c : cases)
    {
        // Names the case in failures raised inside expectNear, which does not know it.
        SCOPED_TRACE (c.name);
        const auto image = drawButton (c.background, c.enabled, c.highlighted, c.down);
        expectNear (fillOf (image), c.fill);
        expectNear (edgeOf (image), edgeFor (c.fill, c.outline));
    }
}

// Widgets without a colour of their own ask their look for these ids, so checking the look covers
// them.
TEST (CenterLook, ThemeColoursReachTheStandardWidgets)
{
    CenterLook look;

    EXPECT_EQ (look.findColour (juce::TextButton::buttonColourId), palette::field);
    EXPECT_EQ (look.findColour (juce::TextEditor::focusedOutlineColourId), palette::accent);
    EXPECT_EQ (look.findColour (juce::CaretComponent::caretColourId), palette::accent);
    EXPECT_EQ (look.findColour (juce::ComboBox::outlineColourId), palette::border);
    EXPECT_EQ (look.findColour (juce::ScrollBar::thumbColourId), palette::border.brighter (0.2f));
}

// Gives the smallest rectangle around every pixel with any alpha, faint anti-aliased ones
// included, and an empty one when nothing was painted.
juce::Rectangle<int> paintedArea (const juce::Image& image)
{
    juce::Rectangle<int> area;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });
    return area;
}

juce::Image drawLabel (const juce::String& text, juce::Rectangle<int> area)
{
    // Larger than the areas the tests use, so text that spills over an edge is painted and found
    // instead of being cut off by the image.
    juce::Image image (juce::Image::ARGB, 400, 120, true);
    juce::Graphics g (image);
    drawFittedLabel (g, text, area, 14.0f, palette::text, true);
    return image;
}

TEST (FittedLabel, DrawsNothingForAnEmptyTextOrArea)
{
    EXPECT_TRUE (paintedArea (drawLabel ({}, { 10, 10, 200, 40 })).isEmpty());
    EXPECT_TRUE (paintedArea (drawLabel ("Text", { 10, 10, 0, 40 })).isEmpty());
}

TEST (FittedLabel, KeepsEvenALongTextInsideItsArea)
{
    const juce::Rectangle<int> area { 20, 30, 160, 40 };
    const auto painted = paintedArea (drawLabel ("A rather long product description that cannot fit on one line at all", area));

    ASSERT_FALSE (painted.isEmpty());
    EXPECT_TRUE (area.contains (painted)) << painted.toString();
    // One line of size 14 text paints less than 20 px high, so more than that means the text
    // wrapped.
    EXPECT_GT (painted.getHeight(), 20) << "expected a second line";
}

TEST (FittedLabel, ShortTextStartsAtTheLeftAndIsCentredVertically)
{
    const juce::Rectangle<int> area { 20, 30, 300, 60 };
    const auto painted = paintedArea (drawLabel ("Short", area));

    // Allows for the small gap a font leaves before its first letter.
    EXPECT_LE (painted.getX() - area.getX(), 3);
    // The ink need not sit exactly mid-line, so with the area's centre at 60 anything from 57 to
    // 63 passes.
    EXPECT_NEAR (painted.getCentreY(), area.getCentreY(), 3);
}

} // namespace
} // namespace krd
