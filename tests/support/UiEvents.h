#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace krd::test
{

// Lets the message loop deliver what is posted to it, for up to the given time.
inline void pumpMessages (int milliseconds = 20)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Clicks a button the way a user does: the click arrives through the message loop.
inline void click (juce::Button& button)
{
    button.triggerClick();
    pumpMessages();
}

} // namespace krd::test
