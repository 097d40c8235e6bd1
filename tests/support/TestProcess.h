#pragma once

#include <juce_core/juce_core.h>

#include <string>

// What differs between platforms in the test programs themselves.
namespace krd::test
{

// Readies the process before the first test: a write to a closed socket must fail, not end it.
void prepareTestProcess();

/** While it lives, a write to a closed socket takes the system's default action again (on Linux
    SIGPIPE, which ends the process), so that a test shows that the code under test never meets
    it. Windows raises no such signal.
*/
class DefaultBrokenPipeAction
{
public:
    DefaultBrokenPipeAction();
    ~DefaultBrokenPipeAction();
};

// Starts a child program as juce::ChildProcess::start does. Under Wine a start whose new process
// ended before it had started is made again (Wine's process creation fails so now and then).
bool startChildProcess (juce::ChildProcess& process, const juce::StringArray& command, int streamFlags);

void setEnvironmentVariable (const std::string& name, const std::string& value);
void unsetEnvironmentVariable (const std::string& name);

// The command line that runs a command (the application) with its single-instance lock in a
// place of the test's own (below lockFolder where the platform keeps the lock in a folder), so
// that two test runs on one machine never take each other's instances for their own. Starts
// made with the same folder share the lock, as two starts of the application do.
juce::StringArray withOwnInstanceLock (const juce::File& lockFolder, const juce::StringArray& command);

// False where the lock cannot be moved within one machine session (Windows keeps it as a named
// object; the Windows build's tests have one of their own through Wine's prefix).
bool instanceLockIsPerFolder();

// Lets a test put windows on the display as the application does: a stand-alone application
// forgives the window system's errors (a property an absent window manager does not know),
// a test program would otherwise be ended by them.
void forgiveWindowSystemErrors();

} // namespace krd::test
