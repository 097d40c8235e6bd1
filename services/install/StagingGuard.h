#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

/** Owns the staging folder of a VST3 installation: deletes it with everything in it when the
    installation ends, on every path, unless `keep` was set because a previous bundle could not
    be restored and its backup must survive there.
*/
struct StagingGuard
{
    explicit StagingGuard (const juce::File& stagingFolder);
    ~StagingGuard();

    juce::File folder;
    bool keep = false;

    JUCE_DECLARE_NON_COPYABLE (StagingGuard)
};

} // namespace krd
