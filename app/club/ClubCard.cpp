/*
 * Paints a rounded panel with its texts and optional image, and stacks the buttons in a column at
 * the right. Painting and layout both depend on which buttons are visible and whether there is a
 * badge. Set these before the card gets its size, because a later change does not move the buttons
 * until resized() runs again.
 */
#include "app/club/ClubCard.h"

#include "app/look/FittedLabel.h"
#include "app/look/Palette.h"

namespace krd
{

namespace
{
constexpr int buttonColumnFromRight = 226;
constexpr int buttonWidth = 204;
} // namespace

ClubCard::ClubCard()
    : badgeColour (palette::muted),
      footnoteColour (palette::muted)
{
    for (auto* button : { &actionButton, &manageButton, &notesButton })
        addChildComponent (button);
}

int ClubCard::textLeft() const
{
    return image.isValid() ? 112 : 24;
}

int ClubCard::textWidth() const
{
    // The button column starts 226 from the right edge, so 252 leaves a gap of 26 beside the
    // texts. A card 700 wide with an image and an action button gives them 700 - 252 - 112 = 336.
    const auto reserve = actionButton.isVisible() || manageButton.isVisible() ? 252 : 24;
    return getWidth() - reserve - textLeft();
}

void ClubCard::paint (juce::Graphics& g)
{
    const auto frame = getLocalBounds().withTrimmedTop (6).withTrimmedBottom (6).toFloat();
    g.setColour (palette::panel);
    g.fillRoundedRectangle (frame, 12.0f);
    g.setColour (palette::border);
    g.drawRoundedRectangle (frame, 12.0f, 1.0f);

    if (image.isValid())
    {
        g.setOpacity (1.0f);
        g.drawImageWithin (image, 20, 18, 78, 103,
                           juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
    }

    const auto x = textLeft();
    const auto w = textWidth();

    drawFittedLabel (g, title, { x, 20, w, 28 }, 21.0f, palette::text, true);
    drawFittedLabel (g, status, { x, 51, w, 23 }, 16.0f, palette::accent, true);

    // A badge takes the line at 79, which moves the detail down to 103 and the footnote to 128.
    if (badge.isNotEmpty())
    {
        drawFittedLabel (g, badge, { x, 79, w, 21 }, 13.0f, badgeColour, true);
        drawFittedLabel (g, detail, { x, 103, w, 22 }, 13.0f, palette::muted, false);
        drawFittedLabel (g, footnote, { x, 128, w, 20 }, 12.0f, footnoteColour, false);
    }
    else
    {
        drawFittedLabel (g, detail, { x, 79, w, 24 }, 13.0f, palette::muted, false);
        drawFittedLabel (g, footnote, { x, 105, w, 22 }, 12.0f, footnoteColour, false);
    }
}

void ClubCard::resized()
{
    const auto x = getWidth() - buttonColumnFromRight;

    notesButton.setBounds (x, 124, buttonWidth, 24);

    if (manageButton.isVisible())
    {
        actionButton.setBounds (x, 14, buttonWidth, 28);
        manageButton.setBounds (x, 76, buttonWidth, 26);
    }
    else
    {
        actionButton.setBounds (x, badge.isNotEmpty() ? 52 : 28, buttonWidth, 34);
    }
}

} // namespace krd
