#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace krd::plus
{

/** Shows one video through the system's media engine (platform/MediaEngine.h).

    Every load makes a fresh engine with its surface, and the next load, a stop or the
    destructor throws it away. A generation number keeps the events of an engine that was
    already replaced from reaching the callbacks. Message thread only; the engine's own thread
    only posts.
*/
class NativeVideo : public juce::Component
{
public:
    NativeVideo();
    ~NativeVideo() override;

    /** Replaces the engine by a new one reading this URL; the outcome arrives through onReady
        (false at once when no engine can be made or it refuses the URL) or onError.
    */
    void load (const juce::URL& url);

    /** Ends the current engine. */
    void stop();

    // The engine's values; 0 or false, and nothing done, without an engine.
    double getDuration() const;
    double getCurrentTime() const;
    void seek (double seconds);
    void setVolume (double volume);
    void play();
    void pause();
    bool isPlaying() const;

    void resized() override;

    std::function<void (bool)> onReady; // true: the metadata is read; false: no engine or source refused
    std::function<void()> onError;      // a media error

private:
    class Impl;
    struct EngineEvent;

    void handleEvent (int eventGeneration, int event);

    int generation = 0;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NativeVideo)
};

} // namespace krd::plus
