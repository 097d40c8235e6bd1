#include "platform/windows/VideoWindowHost.h"
#include "tests/support/UiEvents.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

namespace krd::test
{
namespace
{

juce::Rectangle<int> clientSize (HWND window)
{
    RECT client {};
    GetClientRect (window, &client);
    return { (int) client.right, (int) client.bottom };
}

// The engine fits its picture to the window when told so: by then the window must already have
// the host's new size, or the picture is fitted to the old one.
TEST (WindowsVideoWindowHost, TellsOfANewSizeOnceTheWindowHasIt)
{
    auto window = CreateWindowExW (0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_BLACKRECT, 0, 0, 1, 1,
                                   GetDesktopWindow(), nullptr, GetModuleHandleW (nullptr), nullptr);
    ASSERT_NE (window, nullptr);

    VideoWindowHost host;
    host.setHWND (window);
    std::vector<juce::Rectangle<int>> sizesTold;
    host.onWindowResized = [&] { sizesTold.push_back (clientSize (window)); };

    juce::Component applicationWindow;
    applicationWindow.setBounds (100, 100, 640, 400);
    applicationWindow.addChildComponent (host);
    host.setBounds (0, 0, 300, 200);
    host.setVisible (true);
    applicationWindow.addToDesktop (0);
    applicationWindow.setVisible (true);
    pumpMessages();
    ASSERT_FALSE (sizesTold.empty());
    EXPECT_EQ (sizesTold.back(), juce::Rectangle<int> (300, 200));

    host.setSize (500, 280);
    EXPECT_EQ (sizesTold.back(), juce::Rectangle<int> (500, 280));

    host.setHWND (nullptr);
    EXPECT_FALSE (IsWindow (window));
}

} // namespace
} // namespace krd::test
