#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace krd
{

// The main window's scrolling page area; tells its owner when the visible part moves.
class PlusViewport : public juce::Viewport
{
public:
    ~PlusViewport() override;

    void visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea) override;

    std::function<void()> onVisibleAreaChanged;
};

} // namespace krd
