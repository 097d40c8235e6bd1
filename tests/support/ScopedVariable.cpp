/*
 * Captures an environment variable's state on construction and puts it back on destruction,
 * however often set() or unset() ran in between.
 */
#include "tests/support/ScopedVariable.h"

#include "tests/support/TestProcess.h"

#include <cstdlib>

namespace krd::test
{

ScopedVariable::ScopedVariable (const char* variableName)
    : name (variableName)
{
    // An empty optional means the variable was absent, which differs from being set to an empty
    // string.
    if (const auto* current = std::getenv (variableName))
        earlier = current;
}

ScopedVariable::ScopedVariable (const char* variableName, const juce::String& value)
    : ScopedVariable (variableName)
{
    set (value);
}

ScopedVariable::~ScopedVariable()
{
    if (earlier.has_value())
        setEnvironmentVariable (name, *earlier);
    else
        unsetEnvironmentVariable (name);
}

void ScopedVariable::set (const juce::String& value) const
{
    setEnvironmentVariable (name, value.toStdString());
}

void ScopedVariable::unset() const
{
    unsetEnvironmentVariable (name);
}

} // namespace krd::test
