#include "plus/video/NativeVideo.h"

#include "platform/MediaEngine.h"
#include "plus/video/VideoSurface.h"

namespace krd::plus
{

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

// One engine and the surface it shows its picture on; the engine is null when it could not be made.
class NativeVideo::Impl
{
public:
    Impl (NativeVideo& owner, int engineGeneration)
        : engine (createMediaEngine (postingHandler (owner, engineGeneration)))
    {
        if (engine == nullptr)
            return;

        surface = std::make_unique<VideoSurface> (*engine);
        owner.addAndMakeVisible (*surface);
    }

    ~Impl()
    {
        // The surface leaves the owner before the engine it shows goes.
        surface.reset();
        engine.reset();
    }

    std::unique_ptr<MediaEngine> engine;
    std::unique_ptr<VideoSurface> surface;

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
    ++generation;
    impl.reset();
    onReady = nullptr;
    onError = nullptr;
}

void NativeVideo::load (const juce::URL& url)
{
    ++generation;
    impl.reset();

    ++generation;
    impl = std::make_unique<Impl> (*this, generation);
    resized();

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
    return impl != nullptr && impl->engine != nullptr && ! impl->engine->isPaused() && ! impl->engine->isEnded();
}

void NativeVideo::resized()
{
    if (impl == nullptr || impl->surface == nullptr)
        return;

    impl->surface->setBounds (getLocalBounds());
    impl->surface->placeWindow();
}

void NativeVideo::handleEvent (int eventGeneration, int event)
{
    if (eventGeneration != generation || impl == nullptr || impl->surface == nullptr)
        return;

    switch ((MediaEngine::Event) event)
    {
        case MediaEngine::Event::newPicture:
            impl->surface->takePicture();
            break;
        case MediaEngine::Event::error:
            if (onError)
                onError();
            break;
        case MediaEngine::Event::loadedMetadata:
            resized();
            if (onReady)
                onReady (true);
            break;
    }
}

} // namespace krd::plus
