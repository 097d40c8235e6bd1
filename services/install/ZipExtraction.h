#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

/** Checks every entry of `zip` before anything is written (1 to 4096 entries, safe paths, no
    symbolic links, at most 8 GiB declared in total), then extracts it into a new sibling folder
    "KRD-extracted-" + 32 random hex digits and checks that every file arrived whole.

    `extractFolder` receives the folder used, also when the extraction fails after naming it;
    a failed or incomplete extraction deletes it again.
*/
juce::Result extractInstallerZip (const juce::File& zip, juce::File& extractFolder);

} // namespace krd
