#pragma once

#include "plus/video/NativeVideo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace krd::plus
{

class MediaRelay;
class MediaSource;

/** The player's content: the video over a control bar (play, position, time, volume, full
    screen), a status text and Retry over the picture. Each playback attempt gets a loopback
    relay of its own that reads the prepared media source; every 15 s of playback the access is
    checked again on a short-lived thread.
*/
class PlayerContent : public juce::Component,
                      public juce::Timer
{
public:
    PlayerContent (std::shared_ptr<MediaSource> preparedSource, bool useSpanish);
    ~PlayerContent() override;

    /** (Re)starts playback through a new relay. */
    void startPlayback();

    /** Shows the first error of an attempt; later ones are ignored until the next attempt. */
    void showError (bool accessProblem, juce::String message);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    std::function<void()> onToggleFullScreen;

private:
    friend class PlayerContentTestAccess;

    void wireCallbacks();
    void videoReady (bool loaded);
    void togglePlayback();
    void showTransport();
    void retryPlayback();
    void onRetryResult (const juce::Result& result);
    void startAccessCheck();
    void onAccessCheckResult (const juce::Result& result);
    juce::String text (const char* spanishText, const char* englishText) const;

    std::shared_ptr<MediaSource> source;
    std::unique_ptr<MediaRelay> relay;
    juce::LookAndFeel_V4 look;
    NativeVideo video;
    juce::TextButton playButton;
    juce::TextButton retryButton;
    juce::TextButton fullScreenButton;
    juce::Slider positionSlider;
    juce::Slider volumeSlider;
    juce::Label statusLabel;
    juce::Label timeLabel;
    juce::Label volumeLabel;
    bool spanish;
    bool ready = false;
    bool validating = false;
    bool failed = false;
    int ticks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlayerContent)
};

} // namespace krd::plus
