/*
 * Draws a Card into an image and checks pixels of what the card itself paints: body, product image
 * or placeholder, badge pill and text column. Each test sets the card's public fields, calls
 * paint() for a snapshot and then samples points or scans areas. The coordinates assume the 700 by
 * 140 size given in the fixture's constructor, so a change to either number means working them out
 * again.
 */
#include "app/library/Card.h"
#include "app/look/Palette.h"

#include <gtest/gtest.h>

namespace krd
{
namespace
{
constexpr int cardWidth = 700;

juce::Image solidImage (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return image;
}

// The card as it is drawn, with its buttons hidden so that only the card's own painting shows.
class PaintedCard : public ::testing::Test
{
protected:
    PaintedCard()
    {
        card.setSize (cardWidth, 140);
        for (auto* button : { &card.primaryButton, &card.installButton, &card.buyButton, &card.demoButton,
                              &card.productButton, &card.changesButton })
            button->setVisible (false);
    }

    juce::Image paint()
    {
        // At scale 1.0 a pixel of the snapshot has the same coordinates as in the card. The result
        // is a separate image, so fields must be set before this call to show up in it.
        return card.createComponentSnapshot (card.getLocalBounds(), true, 1.0f);
    }

    // Whether any pixel of the area is drawn in something other than the card body.
    static bool hasInk (const juce::Image& image, juce::Rectangle<int> area)
    {
        // The comparison is exact and a transparent pixel also counts as ink, so the area has to
        // stay inside the body, clear of the gaps above and below it.
        for (auto y = area.getY(); y < area.getBottom(); ++y)
            for (auto x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y) != palette::panel)
                    return true;

        return false;
    }

    Card card;
};

const juce::Colour imageColour (0xff00ff00);

bool isImageColour (juce::Colour c)
{
    return c == imageColour;
}

TEST_F (PaintedCard, BodyLeavesAGapAboveAndBelow)
{
    const auto image = paint();

    // Alpha tells the gap from the body: rows 2 and 137 are still fully transparent, while row 7
    // is already opaque.
    EXPECT_EQ (image.getPixelAt (300, 2).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (300, 137).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (300, 70), palette::panel);
    EXPECT_EQ (image.getPixelAt (300, 7).getAlpha(), 255);
}

TEST_F (PaintedCard, MissingImageShowsTheDarkPlaceholderWithItsAccentBar)
{
    card.title = "Kalbrin Pro";
    const auto image = paint();

    // Dark gradient between its two end colours.
    const auto inside = image.getPixelAt (100, 40);
    // The shade depends on where the point falls in the gradient, so each channel is checked
    // against a range instead of one value.
    EXPECT_GE (inside.getRed(), 0x08);
    EXPECT_LE (inside.getRed(), 0x13);
    EXPECT_GE (inside.getBlue(), 0x12);
    EXPECT_LE (inside.getBlue(), 0x2a);

    const auto bar = image.getPixelAt (40, 26);
    EXPECT_GT (bar.getRed(), 200);
    EXPECT_LT (bar.getBlue(), 80);

    // The monogram is drawn bright inside its area.
    auto brightest = 0;
    // Letter shapes and smoothing depend on the font, so the brightest pixel of the whole area is
    // taken instead of one fixed point.
    for (auto y = 50; y < 93; ++y)
        for (auto x = 22; x < 116; ++x)
            brightest = juce::jmax (brightest, (int) (image.getPixelAt (x, y).getBrightness() * 255.0f));
    EXPECT_GT (brightest, 200);
}

TEST_F (PaintedCard, SmallImageIsCentredAtItsOwnSize)
{
    card.image = solidImage (20, 20, imageColour);
    const auto image = paint();

    // The box is (9, 7, 120, 126): its centre is (69, 70).
    EXPECT_TRUE (isImageColour (image.getPixelAt (59, 60)));
    // A 20 by 20 image centred on (69, 70) covers x 59 to 78 and y 60 to 79. The four outside
    // points lie two pixels beyond those edges.
    EXPECT_TRUE (isImageColour (image.getPixelAt (78, 79)));
    EXPECT_FALSE (isImageColour (image.getPixelAt (57, 70)));
    EXPECT_FALSE (isImageColour (image.getPixelAt (80, 70)));
    EXPECT_FALSE (isImageColour (image.getPixelAt (69, 58)));
    EXPECT_FALSE (isImageColour (image.getPixelAt (69, 81)));
}

TEST_F (PaintedCard, LargeImagesShrinkToFitKeepingTheirShape)
{
    struct Case
    {
        int width, height;
        juce::Point<int> inside, outside;
    };

    // The smaller of the two box ratios sets the scale. For 240 by 504 these are 120/240 = 0.5 and
    // 126/504 = 0.25, so 0.25 gives 60 by 126 at x 39 to 98, which leaves x 30 outside.
    const Case cases[] = {
        { 240, 504, { 69, 9 }, { 30, 70 } },    // tall: 60 x 126, full height, narrow
        { 480, 120, { 11, 70 }, { 69, 40 } },   // wide: 120 x 30, full width, low
        { 600, 600, { 12, 70 }, { 69, 9 } },    // square box art: 120 x 120 with 3 px above and below
    };

    for (const auto& c : cases)
    {
        card.image = solidImage (c.width, c.height, imageColour);
        const auto image = paint();

        EXPECT_TRUE (isImageColour (image.getPixelAt (c.inside.x, c.inside.y))) << c.width << "x" << c.height;
        EXPECT_FALSE (isImageColour (image.getPixelAt (c.outside.x, c.outside.y))) << c.width << "x" << c.height;
    }
}

TEST_F (PaintedCard, BadgePillCoversTheImageCornerEvenWithoutText)
{
    // This image has exactly the size of the box, so a pixel in the corner that isn't green must
    // come from the pill drawn over it.
    card.image = solidImage (120, 126, imageColour);

    const auto plain = paint();
    const auto pill = plain.getPixelAt (44, 117);
    EXPECT_LT (pill.getGreen(), 60);
    EXPECT_TRUE (isImageColour (plain.getPixelAt (44, 100)));

    card.badge = "GRATIS";
    const auto withBadge = paint();
    auto accentInk = false;
    // The image colour has no red at all, so strong red in this strip can't come from the image.
    for (auto y = 108; y < 126; ++y)
        for (auto x = 20; x < 72; ++x)
            accentInk = accentInk || withBadge.getPixelAt (x, y).getRed() > 150;
    EXPECT_TRUE (accentInk);
}

TEST_F (PaintedCard, TextsStayInTheirColumn)
{
    card.title = "Nembra X Pro Nembra X Pro Nembra X Pro Nembra X Pro Nembra X Pro Nembra X Pro Nembra X Pro";
    card.installedLine = juce::String::fromUTF8 ("VST3 3.0.17   ·   APP 3.0.17   ·   VST3 3.0.17   ·   APP 3.0.17   |   Disponible 3.0.18 and more");
    card.accountLine = juce::String::fromUTF8 ("Sin compra asociada · Incluye Nembra FX Pro · Sin compra asociada · Incluye Nembra FX Pro · more");
    card.statusText = juce::String::fromUTF8 ("INSTALADO · VERSIÓN DISPONIBLE SIN CONSULTAR · INSTALADO · VERSIÓN DISPONIBLE SIN CONSULTAR");
    const auto image = paint();

    // The text column ends at 492 and the buttons start at 512 for this width. The second check
    // covers the 20 pixels between them, which overlong texts must leave empty.
    const auto columnEnd = cardWidth - 208;
    EXPECT_TRUE (hasInk (image, { 145, 24, columnEnd - 145, 104 }));
    EXPECT_FALSE (hasInk (image, { columnEnd, 20, 20, 110 }));
}

TEST_F (PaintedCard, StatusRowIsDrawnOnlyWithAText)
{
    const juce::Rectangle<int> statusRow { 145, 108, cardWidth - 353, 20 };

    // The card has no status text yet, so this first snapshot shows the row with the bare body
    // colour.
    EXPECT_FALSE (hasInk (paint(), statusRow));

    card.statusText = juce::String::fromUTF8 ("AL DÍA");
    card.statusColour = palette::positive;
    const auto image = paint();
    auto greenInk = false;
    for (auto y = statusRow.getY(); y < statusRow.getBottom(); ++y)
        for (auto x = statusRow.getX(); x < statusRow.getX() + 60; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // Asking for low red as well as high green keeps white or grey letters from passing as
            // the positive colour.
            greenInk = greenInk || (c.getGreen() > 150 && c.getRed() < 120);
        }
    EXPECT_TRUE (greenInk);
}

} // namespace
} // namespace krd
