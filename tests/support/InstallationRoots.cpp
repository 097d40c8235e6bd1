#include "tests/support/InstallationRoots.h"

#include "tests/support/UniqueTemporaryFolder.h"

#include <cstdlib>

namespace krd::test
{

InstallationRoots::InstallationRoots()
    : tree (makeUniqueTemporaryFolder ("krd-roots-"))
{

    for (const char* name : { "CommonProgramW6432", "CommonProgramFiles", "LOCALAPPDATA", "ProgramW6432", "ProgramFiles" })
    {
        const char* value = std::getenv (name);
        savedVariables.emplace_back (name, value != nullptr ? std::optional<std::string> (value) : std::nullopt);
        unset (name);
    }
}

InstallationRoots::~InstallationRoots()
{
    for (const auto& [name, value] : savedVariables)
    {
        if (value)
            setenv (name.c_str(), value->c_str(), 1);
        else
            unsetenv (name.c_str());
    }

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
    setText (variable, folder (relativePath).getFullPathName());
}

void InstallationRoots::setText (const char* variable, const juce::String& value)
{
    setenv (variable, value.toRawUTF8(), 1);
}

void InstallationRoots::unset (const char* variable)
{
    unsetenv (variable);
}

} // namespace krd::test
