#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>

namespace krd
{

/** Hosts a media engine's child window inside the component's native window, over the
    component, and says when the window's size may have changed so that the engine fits its
    picture again.
*/
class VideoWindowHost final : public juce::HWNDComponent
{
public:
    VideoWindowHost();

    std::function<void()> onWindowResized;

    void resized() override;
    void parentHierarchyChanged() override;

private:
    void followComponent();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VideoWindowHost)
};

} // namespace krd
