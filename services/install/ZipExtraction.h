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

    A mark beside the folder says it is still the installation's own, so that what a killed
    installation leaves can be told from a folder an installer runs from or the user is sent to.
*/
juce::Result extractInstallerZip (const juce::File& zip, juce::File& extractFolder);

// The folder now belongs to the installer run from it, or to the user: it stays.
void handOverExtraction (const juce::File& extractFolder);

// Deletes an extraction folder and its mark.
bool deleteExtraction (const juce::File& extractFolder);

// True for a folder named as extractInstallerZip names them.
bool isExtractionFolder (const juce::File& folder);

// Deletes the extraction folders in `folder` that a killed installation left, by their marks.
void removeUnfinishedExtractions (const juce::File& folder);

} // namespace krd
