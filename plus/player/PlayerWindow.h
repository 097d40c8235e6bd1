#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace krd::plus
{

class MediaSource;
class PlayerContent;

/** The window of the video player. Its close button only ends playback and hides it; the owner
    deletes it. Escape leaves full screen.
*/
class PlayerWindow : public juce::DocumentWindow
{
public:
    PlayerWindow (const juce::String& title, std::shared_ptr<MediaSource> preparedSource, bool spanish);
    ~PlayerWindow() override;

    bool keyPressed (const juce::KeyPress& key) override;
    void closeButtonPressed() override;

    /** The content while it plays; null after the close button. */
    PlayerContent* getPlayerContent() const noexcept { return content; }

private:
    void toggleFullScreen();

    PlayerContent* content = nullptr; // owned as the window's content

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlayerWindow)
};

} // namespace krd::plus
