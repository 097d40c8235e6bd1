#pragma once

#include "services/catalogue/ProductInfo.h"
#include "services/install/StagingGuard.h"

#include <juce_core/juce_core.h>

namespace krd
{

/** Installs the product's bundles found in `extractFolder` into `vst3Folder`: every bundle is
    first copied into a staging folder inside `vst3Folder`, then swapped into place by renames,
    the bundle it replaces kept aside as a backup until all are in place. A failure puts the
    previous bundles back; before the swap the VST3 folder is never touched.
*/
juce::Result installVst3Bundles (const juce::File& extractFolder, const ProductInfo& entry, const juce::File& vst3Folder);

/** Undoes the swaps in `swapped` (destinations already replaced, in the order they were), last
    first: the new bundle is moved into the staging folder and its backup moved back. Returns
    false, after setting the guard's `keep`, when any bundle could not be restored.
*/
bool rollbackVst3Install (const juce::Array<juce::File>& swapped, const juce::File& stagingFolder, StagingGuard& guard);

} // namespace krd
