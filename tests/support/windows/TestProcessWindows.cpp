#include "tests/support/TestProcess.h"

#include "tests/support/windows/WineStartRetry.h"

#include <cstdlib>

namespace krd::test
{

void prepareTestProcess()
{
}

DefaultBrokenPipeAction::DefaultBrokenPipeAction() = default;
DefaultBrokenPipeAction::~DefaultBrokenPipeAction() = default;

bool startChildProcess (juce::ChildProcess& process, const juce::StringArray& command, int streamFlags)
{
    return startRetryingWineFailures ([&] { return process.start (command, streamFlags); });
}

// _putenv_s changes the C runtime's copy and the process environment that the program reads.
void setEnvironmentVariable (const std::string& name, const std::string& value)
{
    _putenv_s (name.c_str(), value.c_str());
}

void unsetEnvironmentVariable (const std::string& name)
{
    _putenv_s (name.c_str(), "");
}

// The lock is a named object, which Wine keeps per prefix, and the build's tests run in a prefix
// of their own: no folder is needed.
juce::StringArray withOwnInstanceLock (const juce::File& lockFolder, const juce::StringArray& command)
{
    juce::ignoreUnused (lockFolder);
    return command;
}

bool instanceLockIsPerFolder()
{
    return false;
}

void forgiveWindowSystemErrors()
{
}

} // namespace krd::test
