#include "plus/video/NativeVideo.h"
#include "tests/support/UiEvents.h"

#include <gtest/gtest.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <windows.h>

#include <functional>
#include <memory>

namespace krd::test
{
namespace
{

using plus::NativeVideo;

juce::URL clip()
{
    // Written out: a URL made from the file would escape the drive's colon.
    const auto path = juce::File (KRD_SOURCE_DIR).getChildFile ("tests/backend/media/plus-clip.mp4").getFullPathName();
    return juce::URL ("file:///" + path.replaceCharacter ('\\', '/'));
}

// The engine's window, as the video's only child hosts it.
HWND videoWindow (NativeVideo& video)
{
    if (video.getNumChildComponents() != 1)
        return nullptr;

    auto* host = dynamic_cast<juce::HWNDComponent*> (video.getChildComponent (0));
    return host != nullptr ? (HWND) host->getHWND() : nullptr;
}

juce::Rectangle<int> clientSize (HWND window)
{
    RECT client {};
    GetClientRect (window, &client);
    return { (int) client.right, (int) client.bottom };
}

// A video in a window on the desktop, as the player shows it.
struct VideoOnScreen
{
    VideoOnScreen()
    {
        applicationWindow.setBounds (80, 80, 700, 500);
        applicationWindow.addChildComponent (*video);
        video->setBounds (0, 0, 640, 360);
        video->setVisible (true);
    }

    void show()
    {
        applicationWindow.addToDesktop (0);
        applicationWindow.setVisible (true);
        pumpMessages();
    }

    HWND nativeWindow() const
    {
        return (HWND) applicationWindow.getPeer()->getNativeHandle();
    }

    juce::Component applicationWindow;
    std::unique_ptr<NativeVideo> video = std::make_unique<NativeVideo>();
};

struct EndCase
{
    const char* name;
    std::function<void (VideoOnScreen&)> end;
    int enginesLeft;
};

// Whatever ends an engine, its window is destroyed and its host leaves the video; a next load's
// window takes its place.
TEST (WindowsNativeVideo, HostsEachEnginesWindowUnderTheApplicationWindowUntilTheEngineEnds)
{
    const EndCase cases[] = {
        { "stop", [] (VideoOnScreen& screen) { screen.video->stop(); }, 0 },
        { "next load", [] (VideoOnScreen& screen) { screen.video->load (clip()); }, 1 },
        { "destruction", [] (VideoOnScreen& screen) { screen.video.reset(); }, 0 },
    };

    for (const auto& endCase : cases)
    {
        SCOPED_TRACE (endCase.name);
        VideoOnScreen screen;
        screen.show();
        screen.video->load (clip());

        const auto window = videoWindow (*screen.video);
        ASSERT_TRUE (IsWindow (window));
        EXPECT_EQ (GetParent (window), screen.nativeWindow());
        EXPECT_TRUE (IsWindowVisible (window));
        EXPECT_EQ (clientSize (window), juce::Rectangle<int> (640, 360));

        endCase.end (screen);
        EXPECT_FALSE (IsWindow (window));

        if (screen.video == nullptr)
            continue;

        EXPECT_EQ (screen.video->getNumChildComponents(), endCase.enginesLeft);

        if (endCase.enginesLeft > 0)
        {
            EXPECT_EQ (GetParent (videoWindow (*screen.video)), screen.nativeWindow());
        }
    }
}

// The window follows the video: shown on the desktop after the load, then resized.
TEST (WindowsNativeVideo, TheWindowFollowsTheVideoOntoTheDesktopAndItsNewSize)
{
    VideoOnScreen screen;
    screen.video->load (clip());
    const auto window = videoWindow (*screen.video);
    ASSERT_TRUE (IsWindow (window));

    screen.show();
    EXPECT_EQ (GetParent (window), screen.nativeWindow());
    EXPECT_EQ (clientSize (window), juce::Rectangle<int> (640, 360));

    screen.video->setSize (480, 200);
    EXPECT_EQ (clientSize (window), juce::Rectangle<int> (480, 200));

    screen.video->setVisible (false);
    EXPECT_FALSE (IsWindowVisible (window));
}

} // namespace
} // namespace krd::test
