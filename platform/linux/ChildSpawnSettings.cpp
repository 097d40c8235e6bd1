#include "platform/linux/ChildSpawnSettings.h"

#include <csignal>

namespace krd
{

ChildSpawnSettings::ChildSpawnSettings (const juce::File& workingFolder)
    : ChildSpawnSettings (workingFolder, -1, 2)
{
}

ChildSpawnSettings::ChildSpawnSettings (const juce::File& workingFolder, int descriptor, int slot)
{
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addchdir_np (&actions, workingFolder.getFullPathName().toRawUTF8());

    if (descriptor >= 0)
        posix_spawn_file_actions_adddup2 (&actions, descriptor, slot);

    // The child must not inherit our sockets and files.
    posix_spawn_file_actions_addclosefrom_np (&actions, slot + 1);

    posix_spawnattr_init (&attributes);
    sigset_t none, defaults;
    sigemptyset (&none);
    sigfillset (&defaults);
    posix_spawnattr_setsigmask (&attributes, &none);
    posix_spawnattr_setsigdefault (&attributes, &defaults);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

ChildSpawnSettings::~ChildSpawnSettings()
{
    posix_spawnattr_destroy (&attributes);
    posix_spawn_file_actions_destroy (&actions);
}

} // namespace krd
