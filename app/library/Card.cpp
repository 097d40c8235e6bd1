/*
 * Paints a product row from public fields and places its six buttons at fixed pixel offsets. The
 * texts, the image and the status colour are read again at every paint, so a changed field shows
 * after the next repaint. Text and buttons keep to separate columns measured from opposite edges,
 * so a wider card widens only the text.
 */
#include "app/library/Card.h"

#include "app/look/FittedLabel.h"
#include "app/look/Palette.h"

namespace krd
{

namespace
{
constexpr int textLeft = 145;
constexpr int buttonColumnFromRight = 188;
constexpr int buttonColumnWidth = 156;

// The text column ends 20 px before the button column.
int textWidth (int cardWidth)
{
    // 353 is 145 + 188 + 20. A 900 px card gives 547: the text runs from 145 to 692 and the
    // buttons start at 712.
    return cardWidth - 353;
}

const juce::Rectangle<float> imageBox { 9.0f, 7.0f, 120.0f, 126.0f };
} // namespace

Card::Card()
    : statusColour (palette::muted)
{
    for (auto* button : { &primaryButton, &installButton, &buyButton, &demoButton, &productButton, &changesButton })
        addAndMakeVisible (button, -1);
}

Card::~Card() = default;

// The buy button overlaps the primary one, and the demo button overlaps the install one. This
// works because workOutProductFacts never sets forSale together with offered, and the primary
// button is shown for free, demo and companion products, none of which are for sale.
void Card::resized()
{
    const auto x = getWidth() - buttonColumnFromRight;

    buyButton.setBounds (x, 30, buttonColumnWidth, 34);
    primaryButton.setBounds (x, 38, buttonColumnWidth, 32);
    demoButton.setBounds (x, 73, buttonColumnWidth, 34);
    installButton.setBounds (x, 77, 96, 27);
    productButton.setBounds (x, 110, buttonColumnWidth, 22);
    changesButton.setBounds (getWidth() - 308, 110, 112, 22);
}

void Card::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    // jmax keeps the body from getting a negative size while the card is still without bounds.
    const juce::Rectangle<float> body { 0.0f, 6.0f, (float) juce::jmax (w, 0), (float) juce::jmax (h - 12, 0) };
    g.setColour (palette::panel);
    g.fillRoundedRectangle (body, 12.0f);
    g.setColour (palette::border);
    g.drawRoundedRectangle (body, 12.0f, 1.0f);

    paintImageBox (g);

    const auto columnWidth = textWidth (w);
    drawFittedLabel (g, title, { textLeft, 24, columnWidth, 30 }, 21.0f, palette::text, true);
    drawFittedLabel (g, installedLine, { textLeft, 59, columnWidth, 25 }, 13.0f, palette::muted, false);
    drawFittedLabel (g, accountLine, { textLeft, 84, columnWidth, 25 }, 12.0f, palette::muted, false);

    if (statusText.isNotEmpty())
        drawFittedLabel (g, statusText, { textLeft, 108, columnWidth, 20 }, 11.0f, statusColour, true);

    g.setColour (palette::field.withAlpha (0.94f));
    g.fillRoundedRectangle (15.0f, 108.0f, 58.0f, 18.0f, 5.0f);
    drawFittedLabel (g, badge, { 20, 108, 52, 18 }, 10.0f, palette::accent, true);
}

void Card::paintImageBox (juce::Graphics& g) const
{
    g.setColour (juce::Colour (0xff000000).withAlpha (0.38f));
    g.fillRoundedRectangle (10.0f, 9.0f, 122.0f, 126.0f, 10.0f);

    if (! image.isValid())
    {
        paintPlaceholder (g);
        return;
    }

    // Without this the image would be drawn with the 0.38 alpha of the shadow colour set above.
    g.setOpacity (1.0f);
    g.drawImageWithin (image, (int) imageBox.getX(), (int) imageBox.getY(), (int) imageBox.getWidth(),
                       (int) imageBox.getHeight(),
                       juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, false);
}

void Card::paintPlaceholder (juce::Graphics& g) const
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff13212a), 9.0f, 7.0f,
                                             juce::Colour (0xff080d12), 129.0f, 133.0f, false));
    g.fillRoundedRectangle (imageBox, 10.0f);

    g.setColour (palette::accent.withAlpha (0.85f));
    g.fillRoundedRectangle (23.0f, 25.0f, 37.0f, 3.0f, 1.5f);

    drawFittedLabel (g, cardMonogram (title), { 22, 50, 94, 43 }, 34.0f, palette::text, true);
    drawFittedLabel (g, "TOLVAK", { 22, 95, 94, 18 }, 11.0f, palette::muted, true);
}

// FX is looked for anywhere in the title, in any letter case; a one-letter title gives one letter
// and an empty title gives an empty text.
juce::String cardMonogram (const juce::String& title)
{
    if (title.containsIgnoreCase ("FX"))
        return "FX";

    return title.substring (0, 2).toUpperCase();
}

} // namespace krd
