#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace krd::test
{

// Writes a render of what a test built as NAME.png into the folder named by KRD_RENDER_FOLDER,
// so that it can be looked at; nothing when the variable is not set.
inline void saveRenderWhenAsked (const juce::Image& render, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("KRD_RENDER_FOLDER", {});
    if (folder.isEmpty())
        return;

    juce::File target (juce::File (folder).getChildFile (name + ".png"));
    target.deleteFile();
    juce::FileOutputStream stream (target);
    juce::PNGImageFormat().writeImageToStream (render, stream);
}

} // namespace krd::test
