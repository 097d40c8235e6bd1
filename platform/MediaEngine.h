#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace juce
{
class Component;
}

namespace krd
{

/** The system's media engine playing one URL, video and sound.

    On Windows this is Media Foundation's media engine drawing into a child window of its own,
    hosted by a framework component; on Linux a GStreamer playbin whose decoded pictures a
    component paints. Either way the engine makes the component that shows its picture, and its
    owner places it. One engine serves one source; a new source takes a new engine.

    Made, used and destroyed on the message thread. Events come on a thread of the engine: the
    handler may only post them on.
*/
class MediaEngine
{
public:
    enum class Event
    {
        loadedMetadata, // the video's duration and size are known: it can play
        error,          // a media error: the source cannot be read or decoded
        newPicture      // a decoded picture waits for updatePicture (engines whose host paints)
    };

    using EventHandler = std::function<void (Event)>;

    virtual ~MediaEngine() = default;

    /** Opens the source; false when the engine refuses it. The outcome comes as an event. */
    virtual bool setSource (const juce::URL& url) = 0;

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual bool isPaused() = 0;
    virtual bool isEnded() = 0;

    /** In seconds; the engine's own values, not-a-number and infinity included. */
    virtual double getDuration() = 0;
    virtual double getCurrentTime() = 0;
    virtual void setCurrentTime (double seconds) = 0;

    /** 0 to 1. */
    virtual void setVolume (double volume) = 0;

    /** The size of the video's pictures; false while it is not known. */
    virtual bool getNativeVideoSize (int& width, int& height) = 0;

    /** Hands over the component that shows the picture, letterboxed on black; nullptr after the
        first call. The owner adds it where the video goes and destroys it after the engine.
    */
    virtual std::unique_ptr<juce::Component> takeHost() = 0;

    /** Brings the host's picture up to date: fitted to the host's size and the video's, the
        newest decoded picture shown. For after the host was placed, and on loadedMetadata and
        newPicture.
    */
    virtual void updatePicture() = 0;
};

/** A new engine; nullptr when the system cannot make one. */
std::unique_ptr<MediaEngine> createMediaEngine (MediaEngine::EventHandler onEvent);

} // namespace krd
