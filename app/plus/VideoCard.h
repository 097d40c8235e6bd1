#pragma once

#include "plus/catalogue/PlusVideo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace krd::plus
{

// The card of one Club PLUS video: thumbnail (or a placeholder), title, description,
// categories, duration and a play button. Stacked by its "rowHeight"; found by its "videoId".
class VideoCard : public juce::Component
{
public:
    VideoCard (const PlusVideo& videoToShow, const juce::Image& thumbnailImage, bool spanish,
               std::function<void()> onPlay);
    ~VideoCard() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr int rowHeight = 204;

    PlusVideo video;
    juce::Image thumbnail;
    juce::TextButton playButton;

private:
    void paintThumbnail (juce::Graphics& g) const;
    void paintDuration (juce::Graphics& g) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VideoCard)
};

} // namespace krd::plus
