#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace krd::test
{

// For test programs that open real top-level windows. The framework installs its X error
// handlers (and Xlib's thread support) only inside an application; without them the first
// harmless error of a display without a window manager (Xvfb) ends the program through Xlib's
// default handler. Marking the program as an application before main runs gets them installed.
inline const bool opensRealWindows = []
{
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    return true;
}();

} // namespace krd::test
