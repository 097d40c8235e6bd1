#include "platform/ElevatedStart.h"

#include "platform/ProcessLauncher.h"

namespace krd
{

// There is no elevation here: the program runs as a child with our own rights. A downloaded file
// carries no execute permission, so it gets the owner's first. Not waiting means a zero wait; the
// launcher collects the child's exit status once it ends.
bool startElevated (const juce::File& program)
{
    if (! program.existsAsFile() || ! program.setExecutePermission (true))
        return false;

    ProcessLaunch launch;
    launch.program = program;
    launch.workingFolder = program.getParentDirectory();
    launch.elevated = true;

    const auto outcome = launchAndWait (launch, {}, 0.0);
    return outcome.status == ProcessWaitResult::Status::stillRunning
        || outcome.status == ProcessWaitResult::Status::exited;
}

} // namespace krd
