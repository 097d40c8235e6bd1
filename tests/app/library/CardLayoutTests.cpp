/*
 * Pins down the Card component on its own: where its six buttons sit, how they are stacked and
 * labelled at the start, and the monogram that cardMonogram derives from a title. Each layout test
 * builds a fresh Card, and setSize lays out the buttons at once, so bounds can be read straight
 * after it.
 */
#include "app/library/Card.h"
#include "app/look/Palette.h"

#include <gtest/gtest.h>

namespace krd
{
namespace
{
using Bounds = juce::Rectangle<int>;

TEST (CardLayout, ButtonColumnFollowsTheCardWidth)
{
    Card card;
    card.setSize (700, 140);

    EXPECT_EQ (card.buyButton.getBounds(), Bounds (512, 30, 156, 34));
    EXPECT_EQ (card.primaryButton.getBounds(), Bounds (512, 38, 156, 32));
    EXPECT_EQ (card.demoButton.getBounds(), Bounds (512, 73, 156, 34));
    EXPECT_EQ (card.installButton.getBounds(), Bounds (512, 77, 96, 27));
    EXPECT_EQ (card.productButton.getBounds(), Bounds (512, 110, 156, 22));
    EXPECT_EQ (card.changesButton.getBounds(), Bounds (392, 110, 112, 22));

    // Widening by 146 moves both x positions by 146, from 512 to 658 and from 392 to 538, so the
    // buttons keep their distance from the right edge.
    card.setSize (846, 140);
    EXPECT_EQ (card.buyButton.getX(), 658);
    EXPECT_EQ (card.changesButton.getX(), 538);
}

TEST (CardLayout, NewCardHasItsButtonsOnTopAndNothingElse)
{
    Card card;

    // getChildComponent counts from the back, so this is also the stacking order where button
    // bounds overlap.
    const juce::Component* expectedOrder[] = { &card.primaryButton, &card.installButton, &card.buyButton,
                                               &card.demoButton, &card.productButton, &card.changesButton };
    ASSERT_EQ (card.getNumChildComponents(), 6);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (card.getChildComponent (i), expectedOrder[i]);
        EXPECT_TRUE (expectedOrder[i]->isVisible());
    }

    EXPECT_EQ (card.primaryButton.getButtonText(), "");
    EXPECT_EQ (card.installButton.getButtonText(), "INSTALAR");
    EXPECT_EQ (card.changesButton.getButtonText(), "Ver cambios");
    EXPECT_EQ (card.statusColour, palette::muted);
    EXPECT_FALSE (card.image.isValid());
}

TEST (CardLayout, PlaceholderMonogram)
{
    // An "fx" word, here in three spellings, wins over the opening letters; otherwise the first
    // two letters are capitalised, or the single one there is.
    const std::pair<const char*, const char*> cases[] = {
        { "Nembra FX Pro", "FX" },
        { "reverb fx", "FX" },
        { "Bundle Fx", "FX" },
        { "kalbrin", "KA" },
        { "x", "X" },
        { "", "" },
    };

    for (const auto& [title, monogram] : cases)
        EXPECT_EQ (cardMonogram (juce::String::fromUTF8 (title)), juce::String::fromUTF8 (monogram)) << title;
}

} // namespace
} // namespace krd
