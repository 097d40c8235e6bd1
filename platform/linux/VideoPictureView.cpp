/*
 * Keeps its own copy of the last picture and paints it over black in the area that
 * letterboxPicture gives. Showing a picture only copies it and asks for a repaint; painting later
 * reads the copy, so the caller may reuse its buffer once the call returns.
 */
#include "platform/linux/VideoPictureView.h"

#include "platform/PictureArea.h"

#include <cstring>

namespace krd
{

VideoPictureView::VideoPictureView()
{
    // Holds because paint covers the whole component with black first.
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
}

void VideoPictureView::show (const Picture& picture)
{
    if (picture.width <= 0 || picture.height <= 0)
        return;

    // A new image only when the size changes, left uncleared because the loop below overwrites
    // each row.
    if (! frame.isValid() || frame.getWidth() != picture.width || frame.getHeight() != picture.height)
        frame = juce::Image (juce::Image::ARGB, picture.width, picture.height, false);

    // The framework's ARGB pixels lie in memory as B, G, R, A: the engine's BGRA rows as they are.
    const juce::Image::BitmapData pixels (frame, juce::Image::BitmapData::writeOnly);
    const auto rowBytes = (size_t) picture.width * 4;
    const auto* source = static_cast<const juce::uint8*> (picture.pixels.getData());

    // Row by row, since the image's lines may be padded while the source rows are packed.
    for (int row = 0; row < picture.height; ++row)
        std::memcpy (pixels.getLinePointer (row), source + rowBytes * (size_t) row, rowBytes);

    repaint();
}

void VideoPictureView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);

    if (! frame.isValid())
        return;

    const auto area = letterboxPicture (getWidth(), getHeight(), frame.getWidth(), frame.getHeight());
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    g.drawImage (frame, juce::Rectangle<int> (area.left, area.top, area.right - area.left, area.bottom - area.top).toFloat());
}

} // namespace krd
