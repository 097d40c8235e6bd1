#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

/** What the application does at start-up, before anything is detected, about installations and
    downloads killed halfway: finishes the interrupted VST3 swaps in the user VST3 folder, and
    removes the ".part" files and the unfinished extraction folders left in the downloads folder
    and in the folders packages are downloaded into below it.
*/
void recoverInterruptedInstalls();

// The downloads half, for the folder given.
void removeDownloadLeftovers (const juce::File& downloadsFolder);

} // namespace krd
