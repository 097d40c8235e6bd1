/*
 * Draws two equal columns and a note across the full width below them. Both columns come from
 * paintColumn, whose plus flag selects the name, the price, the accent border and the extra line.
 */
#include "app/club/ClubPlans.h"

#include "app/look/FittedLabel.h"
#include "app/look/Palette.h"

namespace krd
{

namespace
{
constexpr int columnGap = 12;
} // namespace

void ClubPlans::paint (juce::Graphics& g)
{
    // The division drops a remainder: a width of 701 gives columns of 344, the second from 356 to
    // 700, leaving one pixel free at the right.
    const auto columnWidth = (getWidth() - columnGap) / 2;

    paintColumn (g, 0, columnWidth, false);
    paintColumn (g, columnWidth + columnGap, columnWidth, true);

    drawFittedLabel (g, priceNote, { 0, 136, getWidth(), 18 }, 11.0f, palette::muted, false);
}

void ClubPlans::paintColumn (juce::Graphics& g, int x, int width, bool plus) const
{
    const juce::Rectangle<float> box { (float) x, 6.0f, (float) width, 128.0f };
    g.setColour (palette::panel);
    g.fillRoundedRectangle (box, 12.0f);
    g.setColour (plus ? palette::accent.withAlpha (0.5f) : palette::border);
    g.drawRoundedRectangle (box, 12.0f, 1.0f);

    const auto textX = x + 20;
    const auto textW = width - 40;

    drawFittedLabel (g, plus ? plusName : clubName, { textX, 16, textW, 26 }, 20.0f, palette::text, true);
    drawFittedLabel (g, plus ? plusPrice : clubPrice, { textX, 44, textW, 22 }, 16.0f, palette::accent, true);
    drawFittedLabel (g, pluginsBody, { textX, 70, textW, 22 }, 12.0f, palette::muted, false);

    if (plus)
        drawFittedLabel (g, plusExtra, { textX, 92, textW, 20 }, 11.0f, palette::muted, false);
}

} // namespace krd
