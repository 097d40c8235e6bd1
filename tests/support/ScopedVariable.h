#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

namespace krd::test
{

// Guards one environment variable: while the object lives a test may set or unset it, and its
// earlier value (or its absence) comes back when the object goes.
class ScopedVariable
{
public:
    explicit ScopedVariable (const char* variableName);
    ScopedVariable (const char* variableName, const juce::String& value);
    ~ScopedVariable();

    const std::string& getName() const { return name; }
    void set (const juce::String& value) const;
    void unset() const;

private:
    std::string name;
    std::optional<std::string> earlier;

    JUCE_DECLARE_NON_COPYABLE (ScopedVariable)
};

} // namespace krd::test
