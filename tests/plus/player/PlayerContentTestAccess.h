/*
 * Each accessor hands out a live view of one wrapped PlayerContent, so a test drives the real
 * controls and reads the current state instead of a snapshot. The probe owns nothing and must not
 * be used once the content is destroyed.
 */
#pragma once

#include "plus/player/PlayerContent.h"
#include "plus/relay/MediaRelay.h"

namespace krd::plus
{

// Reaches the player's controls and state from tests, as the user and the timer see them.
class PlayerContentTestAccess
{
public:
    explicit PlayerContentTestAccess (PlayerContent& contentToProbe) : content (contentToProbe) {}

    NativeVideo& video()              { return content.video; }
    juce::TextButton& playButton()    { return content.playButton; }
    juce::TextButton& retryButton()   { return content.retryButton; }
    juce::TextButton& fullScreenButton() { return content.fullScreenButton; }
    juce::Slider& positionSlider()    { return content.positionSlider; }
    juce::Slider& volumeSlider()      { return content.volumeSlider; }
    juce::Label& statusLabel()        { return content.statusLabel; }
    juce::Label& timeLabel()          { return content.timeLabel; }
    bool ready() const                { return content.ready; }
    bool failed() const               { return content.failed; }
    bool validating() const           { return content.validating; }
    // Returned by reference so that a test can set it: with 59 stored, the next timerCallback is
    // the 60th tick.
    int& ticks()                      { return content.ticks; }
    MediaRelay* relay()               { return content.relay.get(); }
    // Weak, so that probing does not prolong the source's life.
    std::weak_ptr<MediaSource> source() { return content.source; }

private:
    PlayerContent& content;
};

} // namespace krd::plus
