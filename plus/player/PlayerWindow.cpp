/*
 * Hosts the player content in a resizable desktop window and handles full screen and closing. The
 * window owns the content, so the callback that captures the window cannot outlive it. Closing
 * deletes the content, which ends playback, but only hides the window itself.
 */
#include "plus/player/PlayerWindow.h"

#include "plus/media/MediaSource.h"
#include "plus/player/PlayerContent.h"

namespace krd::plus
{

PlayerWindow::PlayerWindow (const juce::String& title, std::shared_ptr<MediaSource> preparedSource, bool spanish)
    : juce::DocumentWindow (title, juce::Colour (0xff07090c), juce::DocumentWindow::allButtons, true)
{
    setUsingNativeTitleBar (true);

    content = new PlayerContent (std::move (preparedSource), spanish);
    content->onToggleFullScreen = [this] { toggleFullScreen(); };
    // Ownership passes to the window here; `content` remains as a plain way to reach it.
    setContentOwned (content, true);

    setResizable (true, false);
    setResizeLimits (680, 440, 3840, 2160);
    centreWithSize (1000, 680);
    setVisible (true);

    // Escape reaches keyPressed only while the window has the keyboard focus.
    setWantsKeyboardFocus (true);
    grabKeyboardFocus();

    // Last, once the window is set up and visible.
    content->startPlayback();
}

PlayerWindow::~PlayerWindow() = default;

bool PlayerWindow::keyPressed (const juce::KeyPress& key)
{
    // Outside full screen, Escape goes on to the base class.
    if (key == juce::KeyPress::escapeKey && isFullScreen())
    {
        setFullScreen (false);
        return true;
    }

    return juce::DocumentWindow::keyPressed (key);
}

void PlayerWindow::closeButtonPressed()
{
    if (content != nullptr)
        content->setVisible (false);

    // Deletes the content, so the pointer is cleared right after and a second close finds null.
    clearContentComponent();
    content = nullptr;
    setVisible (false);
}

void PlayerWindow::toggleFullScreen()
{
    setFullScreen (! isFullScreen());
}

} // namespace krd::plus
