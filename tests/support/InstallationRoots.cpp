/*
 * Keeps a temporary folder tree and a fixed set of environment variables that tests can point into
 * it. The constructor unsets the variables, and later changes go through one lookup by name.
 */
#include "tests/support/InstallationRoots.h"

#include "tests/support/UniqueTemporaryFolder.h"

#include <algorithm>

namespace krd::test
{

InstallationRoots::InstallationRoots()
    : tree (makeUniqueTemporaryFolder ("krd-roots-"))
{
    for (const char* name : { "CommonProgramW6432", "CommonProgramFiles", "LOCALAPPDATA", "ProgramW6432", "ProgramFiles" })
        variables.emplace_back (name).unset();
}

InstallationRoots::~InstallationRoots()
{
    tree.deleteRecursively();
}

juce::File InstallationRoots::folder (const juce::String& relativePath) const
{
    const auto result = tree.getChildFile (relativePath);
    result.createDirectory();
    return result;
}

void InstallationRoots::point (const char* variable, const juce::String& relativePath)
{
    // The folder is created before the variable names it, so code that reads the variable finds an
    // existing path.
    setText (variable, folder (relativePath).getFullPathName());
}

void InstallationRoots::setText (const char* variable, const juce::String& value)
{
    // The parameter hides the method of the same name, hence the explicit this.
    this->variable (variable).set (value);
}

void InstallationRoots::unset (const char* variable)
{
    this->variable (variable).unset();
}

// Only the five root variables are ever changed, so each of them comes back at the end.
const ScopedVariable& InstallationRoots::variable (const char* name) const
{
    // The name must match one of the constructor's five exactly, including letter case.
    auto found = std::find_if (variables.begin(), variables.end(), [name] (const auto& v) { return v.getName() == name; });
    jassert (found != variables.end());
    return *found;
}

} // namespace krd::test
