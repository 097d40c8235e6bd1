#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace krd
{

/** Paints the pictures that an engine decodes, letterboxed on black. */
class VideoPictureView final : public juce::Component
{
public:
    /** A decoded picture: BGRA, rows packed at width * 4 bytes. */
    struct Picture
    {
        int width = 0, height = 0;
        juce::MemoryBlock pixels;
    };

    VideoPictureView();

    /** Copies the picture in and repaints; a picture without a size is ignored. */
    void show (const Picture& picture);

    void paint (juce::Graphics& g) override;

private:
    juce::Image frame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VideoPictureView)
};

} // namespace krd
