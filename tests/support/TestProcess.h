#pragma once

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

void setEnvironmentVariable (const std::string& name, const std::string& value);
void unsetEnvironmentVariable (const std::string& name);

// Lets a test put windows on the display as the application does: a stand-alone application
// forgives the window system's errors (a property an absent window manager does not know),
// a test program would otherwise be ended by them.
void forgiveWindowSystemErrors();

} // namespace krd::test
