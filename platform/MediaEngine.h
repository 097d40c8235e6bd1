#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace krd
{

/** The system's media engine playing one URL, video and sound.

    On Windows this is Media Foundation's media engine drawing into a child window of its own,
    which its owner places inside the application's window; on Linux a GStreamer playbin whose
    decoded pictures its owner fetches and paints. One engine serves one source; a new source
    takes a new engine.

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
        newPicture      // a decoded picture waits for copyPicture (engines that hand pictures over)
    };

    using EventHandler = std::function<void (Event)>;

    /** A decoded picture: BGRA, rows packed at width * 4 bytes. */
    struct Picture
    {
        int width = 0, height = 0;
        juce::MemoryBlock pixels;
    };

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

    /** The engine's own window, or nullptr for an engine that hands its pictures over. */
    virtual void* getNativeWindow() = 0;

    /** Puts the engine's window into a parent native window at these physical pixels (relative
        to the parent) and fits the picture into it by the letterbox rule, with black bars.
        Nothing for an engine without a window.
    */
    virtual void placeWindow (void* parentWindow, int x, int y, int width, int height, bool visible) = 0;

    /** Moves the newest decoded picture into `picture`; false when none came since the last call. */
    virtual bool copyPicture (Picture& picture) = 0;
};

/** A new engine; nullptr when the system cannot make one. */
std::unique_ptr<MediaEngine> createMediaEngine (MediaEngine::EventHandler onEvent);

} // namespace krd
