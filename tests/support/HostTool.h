#pragma once

#include <juce_core/juce_core.h>

namespace krd::test
{

// The path by which the host's programs reach a file of this program (under Wine, its Unix path).
juce::String hostPathOf (const juce::File& file);

/** Runs the host's python3 on a script with these arguments and returns what it printed; an
    empty text when it could not run, failed, or did not end within the time-out. Under Wine the
    script runs on the host, outside the Windows program, as the test backend does.
*/
juce::String runHostPython (const juce::File& script, const juce::StringArray& arguments, int timeoutMs);

} // namespace krd::test
