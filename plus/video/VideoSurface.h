#pragma once

#include "platform/MediaEngine.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace krd::plus
{

/** Where one media engine's picture appears: an engine with a window of its own gets it placed
    over this component inside the top-level window; an engine that hands its pictures over gets
    them painted here. Either way the picture is letterboxed on black.
*/
class VideoSurface : public juce::Component,
                     private juce::ComponentMovementWatcher
{
public:
    explicit VideoSurface (MediaEngine& engineToShow);
    ~VideoSurface() override;

    /** Takes the engine's newest picture, if any, and repaints. */
    void takePicture();

    /** Places the engine's window again, and fits the picture into it. */
    void placeWindow();

    void paint (juce::Graphics& g) override;

private:
    void componentMovedOrResized (bool wasMoved, bool wasResized) override;
    void componentPeerChanged() override;
    void componentVisibilityChanged() override;

    MediaEngine& engine;
    MediaEngine::Picture picture;
    juce::Image frame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VideoSurface)
};

} // namespace krd::plus
