#include "tests/support/TestProcess.h"

#include <csignal>
#include <cstdlib>
#include <dlfcn.h>

namespace krd::test
{

void prepareTestProcess()
{
    std::signal (SIGPIPE, SIG_IGN);
}

DefaultBrokenPipeAction::DefaultBrokenPipeAction()
{
    std::signal (SIGPIPE, SIG_DFL);
}

DefaultBrokenPipeAction::~DefaultBrokenPipeAction()
{
    std::signal (SIGPIPE, SIG_IGN);
}

bool startChildProcess (juce::ChildProcess& process, const juce::StringArray& command, int streamFlags)
{
    return process.start (command, streamFlags);
}

void setEnvironmentVariable (const std::string& name, const std::string& value)
{
    setenv (name.c_str(), value.c_str(), 1);
}

void unsetEnvironmentVariable (const std::string& name)
{
    unsetenv (name.c_str());
}

// JUCE keeps the lock in /var/tmp; the script mounts the folder over it in a mount namespace of
// the command's own.
juce::StringArray withOwnInstanceLock (const juce::File& lockFolder, const juce::StringArray& command)
{
    juce::StringArray wrapped { KRD_SOURCE_DIR "/tests/support/private-var-tmp.sh", lockFolder.getFullPathName() };
    wrapped.addArray (command);
    return wrapped;
}

bool instanceLockIsPerFolder()
{
    return true;
}

// JUCE installs its forgiving X error handler only in a stand-alone application; Xlib's default
// one ends the process.
void forgiveWindowSystemErrors()
{
    using ErrorHandler = int (*) (void*, void*);
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

    if (auto* xlib = dlopen ("libX11.so.6", RTLD_NOW | RTLD_NOLOAD))
        if (auto set = reinterpret_cast<SetErrorHandler> (dlsym (xlib, "XSetErrorHandler")))
            set ([] (void*, void*) { return 0; });
}

} // namespace krd::test
