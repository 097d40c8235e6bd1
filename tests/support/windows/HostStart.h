#pragma once

#include <juce_core/juce_core.h>

namespace krd::test
{

/** Starts a program of the host through Wine's "start /unix", hidden. It returns at once and
    hands back neither the program's output nor its exit code: the program answers through files.
    A failure names the Windows error of the start.
*/
juce::Result startOnHost (const juce::StringArray& programAndArguments);

} // namespace krd::test
