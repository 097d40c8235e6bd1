#include "tests/support/ScopedVariable.h"

#include <cstdlib>

namespace krd::test
{

ScopedVariable::ScopedVariable (const char* variableName)
    : name (variableName)
{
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
        setenv (name.c_str(), earlier->c_str(), 1);
    else
        unsetenv (name.c_str());
}

void ScopedVariable::set (const juce::String& value) const
{
    setenv (name.c_str(), value.toRawUTF8(), 1);
}

void ScopedVariable::unset() const
{
    unsetenv (name.c_str());
}

} // namespace krd::test
