#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace krd::test
{

// A temporary tree standing in for the Windows folders that installation detection searches. While
// it lives, the five root variables are unset unless a test points them into the tree; their
// previous values come back, and the tree is deleted, when it goes.
class InstallationRoots
{
public:
    InstallationRoots();
    ~InstallationRoots();

    // The folder at this path inside the tree, created if needed.
    juce::File folder (const juce::String& relativePath) const;

    // Points the variable at a folder of the tree (created), or at any text.
    void point (const char* variable, const juce::String& relativePath);
    void setText (const char* variable, const juce::String& value);
    void unset (const char* variable);

private:
    juce::File tree;
    std::vector<std::pair<std::string, std::optional<std::string>>> savedVariables;

    JUCE_DECLARE_NON_COPYABLE (InstallationRoots)
};

} // namespace krd::test
