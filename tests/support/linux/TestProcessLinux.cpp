#include "tests/support/TestProcess.h"

#include <csignal>
#include <cstdlib>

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

void setEnvironmentVariable (const std::string& name, const std::string& value)
{
    setenv (name.c_str(), value.c_str(), 1);
}

void unsetEnvironmentVariable (const std::string& name)
{
    unsetenv (name.c_str());
}

} // namespace krd::test
