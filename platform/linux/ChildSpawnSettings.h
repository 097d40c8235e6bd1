#pragma once

#include <juce_core/juce_core.h>

#include <spawn.h>

namespace krd
{

/** What a child started with posix_spawn gets: its working folder, none of our descriptors but
    the one passed on, and the default signal handling. Signal dispositions and masks survive
    exec, and ours (SIGPIPE ignored, signals blocked by our threads) are not the child's business.
*/
class ChildSpawnSettings
{
public:
    explicit ChildSpawnSettings (const juce::File& workingFolder);

    // Also hands `descriptor` to the child as its descriptor `slot` (3 or above).
    ChildSpawnSettings (const juce::File& workingFolder, int descriptor, int slot);

    ~ChildSpawnSettings();

    const posix_spawn_file_actions_t* getActions() const noexcept { return &actions; }
    const posix_spawnattr_t* getAttributes() const noexcept { return &attributes; }

private:
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

    JUCE_DECLARE_NON_COPYABLE (ChildSpawnSettings)
};

} // namespace krd
