#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

/** Finishes what an interrupted VST3 installation (the process killed, the power lost) left in
    `vst3Folder`, following the plan it wrote into its staging folder before its first rename.
    When every new bundle had been swapped in, the installation was complete and the folder is
    simply deleted. Otherwise it is rolled back, last bundle first: a new bundle in place is
    moved back into the staging folder, a backup goes back to its place, and a name that was new
    is left free; the folder is deleted once that all worked. A folder without a plan was stopped
    before anything outside it changed; one holding backups it cannot account for, or whose
    rollback fails, is left as it is, so that the user's bundles are never deleted.
*/
void recoverInterruptedVst3Installs (const juce::File& vst3Folder);

} // namespace krd
