#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

/** Checks every entry of `zip` before anything is written (1 to 4096 entries, names that are
    well-formed text, safe paths, no symbolic links, at most 8 GiB declared in total), then
    extracts it into a new sibling folder "KRD-extracted-" + 32 random hex digits. Each entry is
    written only up to the size it declares and must arrive whole with its CRC-32.

    `extractFolder` receives the folder used, also when the extraction fails after naming it;
    a failed or incomplete extraction deletes it again.
*/
juce::Result extractInstallerZip (const juce::File& zip, juce::File& extractFolder);

} // namespace krd
