#include "tests/support/ScopedVariable.h"

#include <cstdlib>

namespace krd::test
{

ScopedVariable::ScopedVariable (const char* variableName, const juce::String& value)
    : name (variableName)
{
    if (const auto* current = std::getenv (variableName))
        earlier = current;

    setenv (variableName, value.toRawUTF8(), 1);
}

ScopedVariable::~ScopedVariable()
{
    if (earlier.has_value())
        setenv (name.c_str(), earlier->c_str(), 1);
    else
        unsetenv (name.c_str());
}

} // namespace krd::test
