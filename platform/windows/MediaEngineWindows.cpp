/*
 * Plays a video through Media Foundation into a child window that a JUCE component carries around.
 * The constructor starts Media Foundation, makes the window, gives it to the host component and
 * builds the engine from attributes naming the callback and the window; createMediaEngine hands
 * out the object only if all of that worked. Playback calls are then forwarded straight to the
 * engine, while its events arrive through Notify on another thread. Each resize of the host, or a
 * call of updatePicture, recomputes the letterbox. Teardown runs the other way: engine, then
 * window, then Media Foundation.
 */
#include "platform/MediaEngine.h"
#include "platform/PictureArea.h"
#include "platform/windows/MediaEngineInterfaces.h"
#include "platform/windows/VideoWindowHost.h"

#include <mfapi.h>
#include <oleauto.h>

#include <atomic>

namespace krd
{

namespace
{
using namespace mediaengine;

constexpr ULONG mediaFoundationVersion = 0x00020070;
constexpr DWORD childWindowStyle = 0x50000004; // WS_CHILD | WS_VISIBLE | SS_BLACKRECT

// Takes the pointer by reference so that it is null afterwards; a second call, or a call on a
// pointer never filled, does nothing.
template <typename Interface>
void release (Interface*& object)
{
    if (object != nullptr)
        object->Release();

    object = nullptr;
}

// The engine's callback. It runs on a thread of the engine and only hands the two events the
// player needs to the handler, which posts them.
struct Notify final : public IMFMediaEngineNotify
{
    explicit Notify (MediaEngine::EventHandler handlerToUse) : handler (std::move (handlerToUse)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface (REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;

        if (IsEqualGUID (iid, IID_IUnknown) || IsEqualGUID (iid, IID_IMFMediaEngineNotify))
        {
            // The pointer handed out counts as a new reference, which the caller gives back with
            // Release.
            AddRef();
            *object = static_cast<IMFMediaEngineNotify*> (this);
            return S_OK;
        }

        *object = nullptr;
        return E_NOINTERFACE;
    }

    ULONG STDMETHODCALLTYPE AddRef() override
    {
        return ++refCount;
    }

    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local because the member no longer exists after delete this.
        const auto count = --refCount;

        if (count == 0)
            delete this;

        return count;
    }

    HRESULT STDMETHODCALLTYPE EventNotify (DWORD event, DWORD_PTR, DWORD) override
    {
        if (event == MF_MEDIA_ENGINE_EVENT_LOADEDMETADATA)
            handler (MediaEngine::Event::loadedMetadata);
        else if (event == MF_MEDIA_ENGINE_EVENT_ERROR)
            handler (MediaEngine::Event::error);

        return S_OK;
    }

    // Starts at 1 for the code that creates the object. Atomic because the engine may add and
    // release references on its own threads.
    std::atomic<ULONG> refCount { 1 };
    MediaEngine::EventHandler handler;
};

// Media Foundation's media engine drawing into a "STATIC" child window of its own, which the
// framework's HWND host moves under the application's window.
class MediaFoundationEngine final : public MediaEngine
{
public:
    // Each step that fails leaves engine null, which isUsable reports. The destructor copes with
    // every such half-built state.
    explicit MediaFoundationEngine (EventHandler handler)
    {
        mfStarted = SUCCEEDED (MFStartup (mediaFoundationVersion, MFSTARTUP_FULL));
        if (! mfStarted)
            return;

        // A child window cannot be created without a parent, so the desktop stands in until the
        // host moves the window under the application's own.
        window = CreateWindowExW (0, L"STATIC", L"", childWindowStyle, 0, 0, 1, 1, GetDesktopWindow(),
                                  nullptr, GetModuleHandleW (nullptr), nullptr);
        if (window == nullptr)
            return;

        ownHost->setHWND (window);

        // Held by the reference it was born with until the attributes and the engine have taken
        // theirs.
        auto* notify = new Notify (std::move (handler));
        IMFAttributes* attributes = nullptr;
        IMFMediaEngineClassFactory* factory = nullptr;

        // The chain stops at the first failure, and the releases below then meet pointers that are
        // still null. CoCreateInstance relies on COM being initialised on the calling thread,
        // which this class does not do itself.
        if (SUCCEEDED (MFCreateAttributes (&attributes, 3))
            && SUCCEEDED (attributes->SetUnknown (MF_MEDIA_ENGINE_CALLBACK, notify))
            && SUCCEEDED (attributes->SetUINT64 (MF_MEDIA_ENGINE_PLAYBACK_HWND, (UINT64) (UINT_PTR) window))
            && SUCCEEDED (CoCreateInstance (CLSID_MFMediaEngineClassFactory, nullptr, CLSCTX_INPROC_SERVER,
                                            IID_IMFMediaEngineClassFactory, (void**) &factory)))
        {
            if (FAILED (factory->CreateInstance (0, attributes, &engine)))
                engine = nullptr;
        }

        release (factory);
        release (attributes);
        // Gives up the constructor's own reference. If nothing else took one, this deletes the
        // callback, and the handler with it.
        notify->Release();

        ownHost->onWindowResized = [this] { fitPicture(); };
    }

    ~MediaFoundationEngine() override
    {
        if (engine != nullptr)
        {
            // Must precede MFShutdown, and the window's end as well, since the engine draws into
            // that window.
            engine->Shutdown();
            release (engine);
        }

        // The framework's host destroys the window it lets go of (and the one it holds when it
        // goes itself): the window is never destroyed twice.
        if (auto* windowHost = host.getComponent())
        {
            // The component may outlive this object once takeHost has given it away, and its
            // callback captures this.
            windowHost->onWindowResized = nullptr;
            windowHost->setHWND (nullptr);
        }

        // Balances the MFStartup of the constructor, only when that one succeeded.
        if (mfStarted)
            MFShutdown();
    }

    bool isUsable() const { return engine != nullptr; }

    // Needs a usable engine, like the calls that follow: engine is not tested again. The result
    // says only that the address was accepted; whether it can be played shows later as a
    // loadedMetadata or error event.
    bool setSource (const juce::URL& url) override
    {
        auto* text = SysAllocString (url.toString (true).toWideCharPointer());
        const auto accepted = text != nullptr && SUCCEEDED (engine->SetSource (text));
        // SysFreeString accepts null, so a failed allocation needs no branch of its own.
        SysFreeString (text);
        return accepted;
    }

    void play() override                      { engine->Play(); }
    void pause() override                     { engine->Pause(); }
    bool isPaused() override                  { return engine->IsPaused() != FALSE; }
    bool isEnded() override                   { return engine->IsEnded() != FALSE; }
    double getDuration() override             { return engine->GetDuration(); }
    double getCurrentTime() override          { return engine->GetCurrentTime(); }
    void setCurrentTime (double seconds) override { engine->SetCurrentTime (seconds); }
    void setVolume (double volume) override   { engine->SetVolume (volume); }

    // A size of zero, as for sound without picture, counts as failure. Both outputs are then left
    // as they were.
    bool getNativeVideoSize (int& width, int& height) override
    {
        DWORD w = 0, h = 0;

        if (FAILED (engine->GetNativeVideoSize (&w, &h)) || w == 0 || h == 0)
            return false;

        width = (int) w;
        height = (int) h;
        return true;
    }

    // Passes ownership to the caller, so a second call returns null. The engine still reaches the
    // component through host.
    std::unique_ptr<juce::Component> takeHost() override { return std::move (ownHost); }

    // For changes that do not resize the window, such as the video's size becoming known.
    void updatePicture() override { fitPicture(); }

private:
    // The letterbox, drawn by the engine itself inside its window.
    void fitPicture()
    {
        if (engine == nullptr || window == nullptr)
            return;

        RECT client {};
        // A client rectangle starts at 0, 0, so right and bottom are its width and height.
        GetClientRect (window, &client);

        int videoWidth = 0, videoHeight = 0;
        // The result can be ignored: on failure both sizes stay 0 and go to letterboxPicture like
        // that.
        getNativeVideoSize (videoWidth, videoHeight);
        const auto area = letterboxPicture (client.right, client.bottom, videoWidth, videoHeight);

        IMFMediaEngineEx* extended = nullptr;
        if (FAILED (engine->QueryInterface (IID_IMFMediaEngineEx, (void**) &extended)))
            return;

        const NormalizedRect wholeFrame { 0.0f, 0.0f, 1.0f, 1.0f };
        const RECT destination { area.left, area.top, area.right, area.bottom };
        const MFARGB opaqueBlack { 0, 0, 0, 0xff };
        extended->UpdateVideoStream (&wholeFrame, &destination, &opaqueBlack);
        extended->Release();
    }

    std::unique_ptr<VideoWindowHost> ownHost = std::make_unique<VideoWindowHost>();
    // Becomes null by itself when the component is deleted, whoever owns it by then. Declared
    // after ownHost because it is initialised from it.
    juce::Component::SafePointer<VideoWindowHost> host { ownHost.get() };
    HWND window = nullptr;
    IMFMediaEngine* engine = nullptr;
    bool mfStarted = false;
};
} // namespace

std::unique_ptr<MediaEngine> createMediaEngine (MediaEngine::EventHandler onEvent)
{
    auto engine = std::make_unique<MediaFoundationEngine> (std::move (onEvent));

    if (! engine->isUsable())
        return nullptr;

    return engine;
}

} // namespace krd
