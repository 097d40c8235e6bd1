#pragma once

#include "tests/support/ScopedVariable.h"

#include <juce_core/juce_core.h>

namespace krd::test
{

/** A stand-in for an installer: a shell script that records its arguments, working folder and
    process id, writes the log named by "/LOG=" or "/L*v", then exits with its code, or, when
    told to sleep, goes on running as that same process until killed or done. With
    the Inno Setup marker it passes for an Inno Setup installer.
*/
struct StandInInstaller
{
    int exitCode = 0;
    int sleepSeconds = 0;
    bool innoSetupMarker = true;

    bool writeTo (const juce::File& file) const;

    // What the stand-in wrote when it ran, next to itself (wherever it was copied to).
    static juce::File getRunRecord (const juce::File& installer);
    static juce::File getPidRecord (const juce::File& installer);
};

// Windows needs no execute permission; here the stand-in must have it before it can start.
bool makeExecutable (const juce::File& file);

// Puts one folder in front of PATH for the lifetime of the object.
class ScopedSearchPath
{
public:
    explicit ScopedSearchPath (const juce::File& folder);

private:
    const ScopedVariable path;

    JUCE_DECLARE_NON_COPYABLE (ScopedSearchPath)
};

} // namespace krd::test
