#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

/** Finishes what an interrupted VST3 installation (the process killed, the power lost) left in
    `vst3Folder`. A staging folder whose new bundles were all moved into place is simply deleted.
    One that still holds new bundles was stopped halfway: each backup goes back to its place
    (the new bundle found there moved aside first), and the folder is deleted once every backup
    is back. A staging folder whose backups cannot all be restored is left as it is.
*/
void recoverInterruptedVst3Installs (const juce::File& vst3Folder);

} // namespace krd
