/*
 * Ties the removal of the staging folder to the end of a scope, so early returns need no cleanup.
 */
#include "services/install/StagingGuard.h"

#include "services/install/Vst3SwapPlan.h"

namespace krd
{

StagingGuard::StagingGuard (const juce::File& stagingFolder)
    : folder (stagingFolder)
{
}

StagingGuard::~StagingGuard()
{
    if (! keep)
        Vst3SwapPlan::deleteStagingFolder (folder);
}

} // namespace krd
