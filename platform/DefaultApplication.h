#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

/** Opens a web address in the user's default browser. Returns false when nothing could be
    started for it; the started program runs on its own, nobody waits for it.
*/
bool openUrlInDefaultApplication (const juce::URL& url);

// Shows a folder in the system's file manager; false when nothing could be started for it.
bool openFolderInDefaultApplication (const juce::File& folder);

} // namespace krd
