#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

namespace krd::test
{

// Sets one environment variable for the lifetime of the object; the earlier value (or its
// absence) comes back afterwards.
class ScopedVariable
{
public:
    ScopedVariable (const char* variableName, const juce::String& value);
    ~ScopedVariable();

private:
    std::string name;
    std::optional<std::string> earlier;

    JUCE_DECLARE_NON_COPYABLE (ScopedVariable)
};

} // namespace krd::test
