#pragma once

#include <juce_core/juce_core.h>

#include "tests/support/ScopedVariable.h"

#include <list>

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
    const ScopedVariable& variable (const char* name) const;

    juce::File tree;
    std::list<ScopedVariable> variables;

    JUCE_DECLARE_NON_COPYABLE (InstallationRoots)
};

} // namespace krd::test
