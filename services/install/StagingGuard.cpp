#include "services/install/StagingGuard.h"

namespace krd
{

StagingGuard::StagingGuard (const juce::File& stagingFolder)
    : folder (stagingFolder)
{
}

StagingGuard::~StagingGuard()
{
    if (! keep)
        folder.deleteRecursively();
}

} // namespace krd
