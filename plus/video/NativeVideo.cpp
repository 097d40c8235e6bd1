/*
 * Plays each loaded URL on an engine of its own and brings that engine's events over to the
 * message thread. The engine's handler posts an EngineEvent, whose callback later calls
 * handleEvent, and that acts only if the event's generation is still the current one. Loading,
 * stopping and destruction therefore raise the generation before they drop the Impl, which makes
 * events still in the queue harmless. The playback controls go straight to the engine when there
 * is one.
 */
#include "plus/video/NativeVideo.h"

#include "platform/MediaEngine.h"

namespace krd::plus
{

// Carries one event through the message queue. The message is reference-counted, so posting it
// takes over the object made with new. The owner pointer turns null when the component is deleted,
// and the event then goes nowhere.
struct NativeVideo::EngineEvent : public juce::MessageManager::MessageBase
{
    EngineEvent (juce::Component::SafePointer<NativeVideo> ownerToTell, int eventGeneration, int eventCode)
        : owner (std::move (ownerToTell)), generation (eventGeneration), event (eventCode) {}

    void messageCallback() override
    {
        if (auto* video = owner.getComponent())
            video->handleEvent (generation, event);
    }

    juce::Component::SafePointer<NativeVideo> owner;
    int generation;
    int event;
};

// One engine and the component that shows its picture; both are null when the engine could not
// be made.
class NativeVideo::Impl
{
public:
    Impl (NativeVideo& owner, int engineGeneration)
        : engine (createMediaEngine (postingHandler (owner, engineGeneration)))
    {
        if (engine == nullptr)
            return;

        // The Impl owns the host from here on; adding it to the owner only makes it a child and
        // passes no ownership.
        host = engine->takeHost();
        owner.addAndMakeVisible (*host);
    }

    ~Impl()
    {
        // The engine shuts down and lets go of its window while the host still holds it; the
        // host then leaves the owner.
        engine.reset();
        host.reset();
    }

    std::unique_ptr<juce::Component> host;
    std::unique_ptr<MediaEngine> engine;

private:
    // Runs on the engine's thread: it only posts, with what the message thread needs to tell a
    // late event from a current one.
    static MediaEngine::EventHandler postingHandler (NativeVideo& owner, int engineGeneration)
    {
        return [target = juce::Component::SafePointer<NativeVideo> (&owner), engineGeneration] (MediaEngine::Event event)
        {
            (new EngineEvent (target, engineGeneration, (int) event))->post();
        };
    }
};

NativeVideo::NativeVideo() = default;

NativeVideo::~NativeVideo()
{
    // Comes first, so that nothing the engine posts while it shuts down can match the current
    // generation.
    ++generation;
    impl.reset();
    onReady = nullptr;
    onError = nullptr;
}

void NativeVideo::load (const juce::URL& url)
{
    ++generation;
    impl.reset();

    // The second step gives the new engine a number of its own: from 4, the old engine's events
    // carry 4, 5 belongs to no engine and the new one posts with 6.
    ++generation;
    impl = std::make_unique<Impl> (*this, generation);
    // The new host has no bounds yet, and the component's own size may not change again to set
    // them.
    resized();

    // This failure is reported before load returns, not through the message queue. The Impl stays
    // in place until something replaces or stops it.
    if (impl->engine == nullptr || ! impl->engine->setSource (url))
    {
        if (onReady)
            onReady (false);
    }
}

void NativeVideo::stop()
{
    ++generation;
    impl.reset();
}

double NativeVideo::getDuration() const
{
    return impl != nullptr && impl->engine != nullptr ? impl->engine->getDuration() : 0.0;
}

double NativeVideo::getCurrentTime() const
{
    return impl != nullptr && impl->engine != nullptr ? impl->engine->getCurrentTime() : 0.0;
}

void NativeVideo::seek (double seconds)
{
    if (impl != nullptr && impl->engine != nullptr)
        impl->engine->setCurrentTime (seconds);
}

void NativeVideo::setVolume (double volume)
{
    if (impl != nullptr && impl->engine != nullptr)
        impl->engine->setVolume (volume);
}

void NativeVideo::play()
{
    if (impl != nullptr && impl->engine != nullptr)
        impl->engine->play();
}

void NativeVideo::pause()
{
    if (impl != nullptr && impl->engine != nullptr)
        impl->engine->pause();
}

bool NativeVideo::isPlaying() const
{
    // The end is asked for separately, so a video that ran out does not count as playing even if
    // the engine does not report it as paused.
    return impl != nullptr && impl->engine != nullptr && ! impl->engine->isPaused() && ! impl->engine->isEnded();
}

void NativeVideo::resized()
{
    // The host exists only when the engine does, so this check covers the engine call below as
    // well.
    if (impl == nullptr || impl->host == nullptr)
        return;

    impl->host->setBounds (getLocalBounds());
    impl->engine->updatePicture();
}

void NativeVideo::handleEvent (int eventGeneration, int event)
{
    if (eventGeneration != generation || impl == nullptr || impl->engine == nullptr)
        return;

    switch ((MediaEngine::Event) event)
    {
        case MediaEngine::Event::newPicture:
            impl->engine->updatePicture();
            break;
        case MediaEngine::Event::error:
            if (onError)
                onError();
            break;
        // The layout and picture are brought up to date before the listener hears that the video
        // is ready.
        case MediaEngine::Event::loadedMetadata:
            resized();
            if (onReady)
                onReady (true);
            break;
    }
}

} // namespace krd::plus
