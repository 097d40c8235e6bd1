/*
 * Puts an engine's picture on screen in one of two ways. Frames copied from the engine are kept as
 * an image and painted letterboxed; an engine with a native window has that window laid over the
 * component's area instead. The movement watcher's callbacks all lead to placeWindow, so the
 * window follows moves, peer changes and visibility.
 */
#include "plus/video/VideoSurface.h"

#include "platform/PictureArea.h"

namespace krd::plus
{

VideoSurface::VideoSurface (MediaEngine& engineToShow)
    : juce::ComponentMovementWatcher (this), engine (engineToShow)
{
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
}

VideoSurface::~VideoSurface() = default;

void VideoSurface::takePicture()
{
    // Without a usable new picture the last frame stays on show.
    if (! engine.copyPicture (picture) || picture.width <= 0 || picture.height <= 0)
        return;

    // The image is reused while the size stays the same. It is not cleared when made, because the
    // copy below fills every row.
    if (! frame.isValid() || frame.getWidth() != picture.width || frame.getHeight() != picture.height)
        frame = juce::Image (juce::Image::ARGB, picture.width, picture.height, false);

    // The framework's ARGB pixels lie in memory as B, G, R, A: the engine's BGRA rows as they are.
    const juce::Image::BitmapData pixels (frame, juce::Image::BitmapData::writeOnly);
    // Source rows are packed without padding, 7680 bytes for a width of 1920, while the image may
    // have its own line stride; hence the copy row by row.
    const auto rowBytes = (size_t) picture.width * 4;
    const auto* source = static_cast<const juce::uint8*> (picture.pixels.getData());

    for (int row = 0; row < picture.height; ++row)
        std::memcpy (pixels.getLinePointer (row), source + rowBytes * (size_t) row, rowBytes);

    repaint();
}

void VideoSurface::placeWindow()
{
    if (engine.getNativeWindow() == nullptr)
        return;

    auto* peer = getPeer();
    if (peer == nullptr)
    {
        // Without a peer there is no parent window, so the engine's window is detached and hidden.
        engine.placeWindow (nullptr, 0, 0, 0, 0, false);
        return;
    }

    // Scales to physical pixels and rounds outwards, so no edge stays uncovered: at 1.25, x from
    // 10 to 110 becomes 12.5 to 137.5 and then 12 to 138.
    const auto area = (peer->getAreaCoveredBy (*this).toFloat() * peer->getPlatformScaleFactor()).getSmallestIntegerContainer();
    engine.placeWindow (peer->getNativeHandle(), area.getX(), area.getY(), area.getWidth(), area.getHeight(), isShowing());
}

void VideoSurface::paint (juce::Graphics& g)
{
    // Fills the bars beside the picture and keeps the promise of setOpaque, also before the first
    // frame.
    g.fillAll (juce::Colours::black);

    if (! frame.isValid())
        return;

    const auto area = letterboxPicture (getWidth(), getHeight(), frame.getWidth(), frame.getHeight());
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    g.drawImage (frame, juce::Rectangle<int> (area.left, area.top, area.right - area.left, area.bottom - area.top).toFloat());
}

void VideoSurface::componentMovedOrResized (bool, bool) { placeWindow(); }
void VideoSurface::componentPeerChanged()               { placeWindow(); }
void VideoSurface::componentVisibilityChanged()         { placeWindow(); }

} // namespace krd::plus
