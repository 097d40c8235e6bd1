#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

// The headless render mode: builds the main component without a window, puts it into the state
// that the first command-line parameter names, writes its snapshot to the PNG path after the
// parameter's first "=" and returns the exit code: 2 when a self-check failed, 1 when the image
// could not be written, else 0.
int runRenderMode (const juce::String& parameter);

} // namespace krd
