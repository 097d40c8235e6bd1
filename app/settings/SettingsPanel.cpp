/*
 * Lays out, paints and handles input for a settings card centred in the panel. One helper computes
 * the card's geometry from the panel size, and painting, hit testing and child layout all go
 * through it, so they agree at each size without storing a rectangle. Input ends in callbacks:
 * nothing here hides the panel or starts an update. Texts are read at paint time, so new ones show
 * only after a repaint.
 */
#include "app/settings/SettingsPanel.h"

#include "app/look/FittedLabel.h"
#include "app/look/LocalText.h"
#include "app/look/Palette.h"

namespace krd
{

namespace
{
    constexpr int cardHeight = 408;
    constexpr int widestCard = 560;
    constexpr int contentInset = 28;

    struct Geometry
    {
        int cardX, cardY, cardW, contentX, contentW;
    };

    // Keeps 24 pixels on each side until the card reaches its widest. For 1160 by 800 the card is
    // 560 wide at x 300, y 196, and its content is 504 wide from x 328. In a very narrow panel the
    // content width stops at 0 instead of going negative.
    Geometry geometryFor (int width, int height)
    {
        const auto cardW = juce::jmin (width - 48, widestCard);
        const auto cardX = (width - cardW) / 2;
        return { cardX, (height - cardHeight) / 2, cardW, cardX + contentInset, juce::jmax (0, cardW - 2 * contentInset) };
    }

    // Takes up to `height` pixels off the top of the area, never more than it still has.
    juce::Rectangle<int> takeTop (juce::Rectangle<int>& area, int height)
    {
        return area.removeFromTop (juce::jmin (height, area.getHeight()));
    }

    void setColours (juce::TextButton& button, juce::Colour background, juce::Colour text)
    {
        button.setColour (juce::TextButton::buttonColourId, background);
        button.setColour (juce::TextButton::textColourOffId, text);
    }
}

SettingsPanel::SettingsPanel()
{
    // Escape goes to the focused button first, so each button needs its own way to close the
    // panel.
    for (auto* button : { &checkButton, &closeButton, &downloadButton })
    {
        addAndMakeVisible (button);
        button->onEscape = [this] { close(); };
    }

    // Added without being shown. The download button was made visible by the loop above, so it has
    // to be hidden after it.
    addChildComponent (progressBar);
    downloadButton.setVisible (false);
    setWantsKeyboardFocus (true);

    // The callbacks are looked up at click time, so the owner may set them after construction or
    // leave them empty.
    checkButton.onClick = [this] { if (onCheckForUpdates) onCheckForUpdates(); };
    closeButton.onClick = [this] { close(); };
    downloadButton.onClick = [this] { if (onDownloadAndInstall) onDownloadAndInstall(); };

    setColours (checkButton, palette::accent, palette::bg);
    setColours (downloadButton, palette::accent, palette::bg);
    setColours (closeButton, palette::field, palette::text);
}

juce::Rectangle<int> SettingsPanel::cardBounds (int width, int height)
{
    const auto geometry = geometryFor (width, height);
    return { geometry.cardX, geometry.cardY, geometry.cardW, cardHeight };
}

juce::Rectangle<int> SettingsPanel::closeBoxBounds (int width, int height)
{
    const auto geometry = geometryFor (width, height);
    // 46 from the right edge less the box's own 32 leaves a 14 pixel margin, the same as at the
    // top.
    return { geometry.cardX + geometry.cardW - 46, geometry.cardY + 14, 32, 32 };
}

void SettingsPanel::close()
{
    if (onClose)
        onClose();
}

void SettingsPanel::mouseDown (const juce::MouseEvent& event)
{
    const auto position = event.getPosition();

    // Both the painted close box and the backdrop outside the card close the panel; a press
    // elsewhere on the card does nothing.
    if (closeBoxBounds (getWidth(), getHeight()).contains (position)
        || ! cardBounds (getWidth(), getHeight()).contains (position))
        close();
}

void SettingsPanel::paint (juce::Graphics& g)
{
    const auto geometry = geometryFor (getWidth(), getHeight());
    const auto card = cardBounds (getWidth(), getHeight()).toFloat();

    g.fillAll (juce::Colours::black.withAlpha (0.64f));

    g.setColour (palette::panel);
    g.fillRoundedRectangle (card, 14.0f);
    g.setColour (palette::border);
    // The half pixel inset centres the one pixel outline on whole pixels and keeps it inside the
    // card.
    g.drawRoundedRectangle (card.getX() + 0.5f, card.getY() + 0.5f, juce::jmax (0.0f, card.getWidth() - 1.0f),
                            (float) (cardHeight - 1), 14.0f, 1.0f);

    g.setColour (palette::accent);
    g.fillRoundedRectangle ((float) (geometry.cardX + 28), (float) (geometry.cardY + 26), 42.0f, 3.0f, 1.5f);

    // The title gives up 36 pixels on the right for the close box: on a 560 wide card it ends at
    // 496 and the box starts at 514.
    drawFittedLabel (g, localText (isSpanish, "Ajustes", "Settings"),
                     { geometry.contentX, geometry.cardY + 38, geometry.contentW - juce::jmin (36, geometry.contentW), 40 },
                     28.0f, palette::text, true);

    // Each takeTop call below shortens this area, so the order of the calls is the order on
    // screen.
    juce::Rectangle<int> area { geometry.contentX, geometry.cardY + 78, geometry.contentW, 308 };
    drawFittedLabel (g, appName, takeTop (area, 30), 18.0f, palette::accent, true);
    takeTop (area, 10);
    paintRow (g, area, localText (isSpanish, "Versión instalada", "Installed version"), appVersion);
    paintRow (g, area, localText (isSpanish, "Sistema", "System"), systemName);
    takeTop (area, 8);

    // The lines above have used 30 + 10 + 36 + 36 + 8 = 120 pixels, so the notice starts 198 below
    // the card's top.
    if (notice.isNotEmpty())
        drawFittedLabel (g, notice, { area.getX(), area.getY(), area.getWidth(), juce::jmin (66, area.getHeight()) },
                         13.0f, palette::muted, false);

    g.setColour (palette::muted);
    g.setFont (juce::Font (20.0f));
    g.drawFittedText (juce::String::charToString ((juce::juce_wchar) 0x00d7), closeBoxBounds (getWidth(), getHeight()),
                      juce::Justification::centred, 1);
}

// Takes one 36 pixel row off the caller's area. The label gets up to 220 pixels and the value what
// is left, which may be nothing on a narrow card.
void SettingsPanel::paintRow (juce::Graphics& g, juce::Rectangle<int>& area, const juce::String& label,
                              const juce::String& value) const
{
    auto row = takeTop (area, 36);
    const auto labelArea = row.removeFromLeft (juce::jmin (220, row.getWidth()));
    drawFittedLabel (g, label, labelArea, 14.0f, palette::muted, false);
    drawFittedLabel (g, value, row, 16.0f, palette::text, true);
}

bool SettingsPanel::keyPressed (const juce::KeyPress& key)
{
    // Returning false leaves the key unconsumed, so the framework can offer it to the parent
    // component.
    if (key != juce::KeyPress::escapeKey || ! onClose)
        return false;

    onClose();
    return true;
}

void SettingsPanel::resized()
{
    const auto geometry = geometryFor (getWidth(), getHeight());
    const auto buttonTop = geometry.cardY + 346;

    const auto closeWidth = juce::jmin (128, geometry.contentW);
    closeButton.setBounds (geometry.contentX + geometry.contentW - closeWidth, buttonTop, closeWidth, 40);

    // The close button is placed first and the check button gets what remains after a 12 pixel
    // gap. With 504 pixels of content, 364 remain and the button takes its full 252; with 300 it
    // shrinks to 160.
    const auto checkWidth = juce::jmin (252, juce::jmax (0, geometry.contentW - closeWidth - 12));
    checkButton.setBounds (geometry.contentX, buttonTop, checkWidth, 40);

    downloadButton.setBounds (geometry.contentX, geometry.cardY + 284, geometry.contentW, 40);
    progressBar.setBounds (geometry.contentX, geometry.cardY + 256, geometry.contentW, 18);
}

} // namespace krd
