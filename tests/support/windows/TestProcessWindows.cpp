#include "tests/support/TestProcess.h"

#include <cstdlib>

namespace krd::test
{

void prepareTestProcess()
{
}

DefaultBrokenPipeAction::DefaultBrokenPipeAction() = default;
DefaultBrokenPipeAction::~DefaultBrokenPipeAction() = default;

// _putenv_s changes the C runtime's copy and the process environment that the program reads.
void setEnvironmentVariable (const std::string& name, const std::string& value)
{
    _putenv_s (name.c_str(), value.c_str());
}

void unsetEnvironmentVariable (const std::string& name)
{
    _putenv_s (name.c_str(), "");
}

void forgiveWindowSystemErrors()
{
}

} // namespace krd::test
