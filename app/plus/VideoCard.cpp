/*
 * Draws one video card at fixed pixel positions; only the text widths, the frame and the play
 * button follow the card's size. The paint order matters: the frame comes first, then the
 * thumbnail on it, and the duration badge after the thumbnail, which would otherwise cover it. The
 * button is a child component, so the framework paints it after the card itself.
 */
#include "app/plus/VideoCard.h"

#include "app/look/FittedLabel.h"
#include "app/look/LocalText.h"
#include "plus/catalogue/VideoDuration.h"

namespace krd::plus
{

namespace
{
const juce::Colour cardFill (0xff161c22);
const juce::Colour cardOutline (0xff303c47);
const juce::Colour thumbnailFill (0xff0b1015);
const juce::Colour placeholder (0xff44515e);
const juce::Colour titleColour (0xffedf0f2);
const juce::Colour descriptionColour (0xffb0bbc5);
const juce::Colour categoryColour (0xffff985d);
const juce::Colour accent (0xffff792b);
const juce::Colour buttonText (0xff07090c);

const juce::Rectangle<int> thumbnailArea (18, 26, 236, 133);
} // namespace

VideoCard::VideoCard (const PlusVideo& videoToShow, const juce::Image& thumbnailImage, bool spanish,
                      std::function<void()> onPlay)
    : video (videoToShow), thumbnail (thumbnailImage)
{
    playButton.setButtonText (localText (spanish, "REPRODUCIR", "PLAY"));
    playButton.setColour (juce::TextButton::buttonColourId, accent);
    playButton.setColour (juce::TextButton::textColourOffId, buttonText);
    playButton.onClick = std::move (onPlay);
    addAndMakeVisible (playButton);

    // As component properties, both values can be read through a plain juce::Component, without a
    // cast to this type.
    getProperties().set ("rowHeight", rowHeight);
    getProperties().set ("videoId", video.id);
}

VideoCard::~VideoCard() = default;

void VideoCard::paint (juce::Graphics& g)
{
    const auto width = getWidth();
    // Leaves six pixels free above and below: a card 204 high draws a frame 192 high, and two
    // cards stacked edge to edge show a gap of 12.
    const auto outline = juce::Rectangle<int> (0, 6, width, juce::jmax (0, getHeight() - 12)).toFloat();

    g.setColour (cardFill);
    g.fillRoundedRectangle (outline, 12.0f);
    g.setColour (cardOutline);
    g.drawRoundedRectangle (outline, 12.0f, 1.0f);

    paintThumbnail (g);

    // The texts start at 276 and stop 24 short of the right edge: a card 1000 wide gives 700,
    // ending at 976. A narrow card gets 0 instead of a negative width.
    const auto textWidth = juce::jmax (0, width - 300);
    drawFittedLabel (g, video.title, { 276, 22, textWidth, 46 }, 21.0f, titleColour, true);
    drawFittedLabel (g, video.description, { 276, 75, textWidth, 54 }, 13.0f, descriptionColour, false);
    // The categories share their height with the play button, so they stop earlier: at width 1000
    // they end at 816 and the button starts at 834.
    drawFittedLabel (g, video.categories.joinIntoString (juce::String::fromUTF8 (" · ")),
                     { 276, 146, juce::jmax (0, width - 460), 36 }, 12.0f, categoryColour, false);

    paintDuration (g);
    drawFittedLabel (g, "CLUB PLUS", { 22, 166, 210, 22 }, 10.0f, accent, true);
}

void VideoCard::paintThumbnail (juce::Graphics& g) const
{
    g.setColour (thumbnailFill);
    g.fillRoundedRectangle (thumbnailArea.toFloat(), 8.0f);

    if (thumbnail.isValid())
    {
        // Images are drawn with the context's current opacity, so it is set to full here.
        g.setOpacity (1.0f);
        // A larger image is scaled down in proportion; a smaller one keeps its size, with the dark
        // fill showing around it.
        g.drawImage (thumbnail, thumbnailArea.toFloat(),
                     juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
        return;
    }

    juce::Path triangle;
    triangle.addTriangle (125.0f, 70.0f, 125.0f, 111.0f, 160.0f, 90.0f);
    g.setColour (placeholder);
    g.fillPath (triangle);
}

void VideoCard::paintDuration (juce::Graphics& g) const
{
    const auto duration = formatDuration (video.durationSeconds);
    if (duration.isEmpty())
        return;

    g.setColour (juce::Colours::black.withAlpha (0.8f));
    // The badge ends at 246, 153, just inside the thumbnail's lower right corner at 254, 159. The
    // text starts six pixels in because drawFittedLabel aligns it left.
    g.fillRoundedRectangle (198.0f, 131.0f, 48.0f, 22.0f, 5.0f);
    drawFittedLabel (g, duration, { 204, 131, 40, 22 }, 11.0f, juce::Colours::white, true);
}

void VideoCard::resized()
{
    // The right edge lands at width - 24, in line with the texts above.
    playButton.setBounds (getWidth() - 166, 150, 142, 32);
}

} // namespace krd::plus
