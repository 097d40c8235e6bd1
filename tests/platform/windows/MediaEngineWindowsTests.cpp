#include "platform/MediaEngine.h"
#include "tests/support/UiEvents.h"

#include <gtest/gtest.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <windows.h>

#include <atomic>

namespace krd::test
{
namespace
{

HWND hostedWindow (juce::Component& host)
{
    auto* windowHost = dynamic_cast<juce::HWNDComponent*> (&host);
    return windowHost != nullptr ? (HWND) windowHost->getHWND() : nullptr;
}

juce::Rectangle<int> clientSize (HWND window)
{
    RECT client {};
    GetClientRect (window, &client);
    return { (int) client.right, (int) client.bottom };
}

// Media Foundation's engine as Wine provides it: made with its child window through the declared
// class factory, attributes and callback, it takes a source and tells the callback how that went.
// (Wine 8 cannot yet open a file source for the engine, so the clip itself is not played here.)
TEST (WindowsMediaEngine, IsMadeThroughTheDeclaredInterfacesAndReportsToItsCallback)
{
    std::atomic<int> events { 0 };
    auto engine = createMediaEngine ([&] (MediaEngine::Event) { ++events; });

    ASSERT_NE (engine, nullptr);
    EXPECT_TRUE (engine->isPaused());
    EXPECT_FALSE (engine->isEnded());
    EXPECT_EQ (engine->getCurrentTime(), 0.0);

    // Written out: a URL made from the file would escape the drive's colon.
    const auto path = juce::File (KRD_SOURCE_DIR).getChildFile ("tests/backend/media/plus-clip.mp4").getFullPathName();
    ASSERT_TRUE (engine->setSource (juce::URL ("file:///" + path.replaceCharacter ('\\', '/'))));

    for (int round = 0; round < 500 && events == 0; ++round)
        pumpMessages (20);

    EXPECT_EQ (events.load(), 1);
}

// The engine draws into a black "STATIC" child window that the framework's HWND host keeps under
// the native window of whatever window the host is shown in, over the host's area.
TEST (WindowsMediaEngine, ItsHostKeepsTheStaticWindowUnderTheApplicationWindowAtItsSize)
{
    auto engine = createMediaEngine ([] (MediaEngine::Event) {});
    ASSERT_NE (engine, nullptr);
    auto host = engine->takeHost();
    ASSERT_NE (host, nullptr);
    EXPECT_EQ (engine->takeHost(), nullptr);

    const auto window = hostedWindow (*host);
    ASSERT_TRUE (IsWindow (window));
    wchar_t className[16] {};
    GetClassNameW (window, className, 16);
    EXPECT_EQ (lstrcmpiW (className, L"STATIC"), 0);
    EXPECT_EQ (GetWindowLongW (window, GWL_STYLE) & (WS_CHILD | SS_TYPEMASK), WS_CHILD | SS_BLACKRECT);

    juce::Component applicationWindow;
    applicationWindow.setBounds (100, 100, 640, 400);
    applicationWindow.addAndMakeVisible (*host);
    host->setBounds (20, 10, 400, 300);
    applicationWindow.addToDesktop (0);
    applicationWindow.setVisible (true);
    pumpMessages();

    ASSERT_NE (applicationWindow.getPeer(), nullptr);
    EXPECT_EQ (GetParent (window), (HWND) applicationWindow.getPeer()->getNativeHandle());
    EXPECT_TRUE (IsWindowVisible (window));
    EXPECT_EQ (clientSize (window), juce::Rectangle<int> (400, 300));

    host->setSize (320, 180);
    EXPECT_EQ (clientSize (window), juce::Rectangle<int> (320, 180));

    // Gone with the engine, though the host outlives it.
    engine.reset();
    EXPECT_FALSE (IsWindow (window));
    EXPECT_EQ (hostedWindow (*host), nullptr);
}

} // namespace
} // namespace krd::test
