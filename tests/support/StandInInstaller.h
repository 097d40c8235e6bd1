#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace krd::test
{

/** Stands in for the installer of a package as an installation runs it: it ends with a chosen
    exit code, or notes that it has started and goes on running for 20 s. On Linux the package
    is an ".msi" that an "msiexec" script put in front of PATH runs; on Windows, whose msiexec is
    the system's own, the package is itself a stand-in Inno Setup program (an ".exe"), told what
    to do through the environment it inherits. What it changes comes back when it goes.
*/
class StandInInstaller
{
public:
    // The folder holds what it needs beside the package.
    explicit StandInInstaller (const juce::File& folder);
    ~StandInInstaller();

    // The package's file name extension, with its dot.
    static juce::String packageExtension();

    // Writes a package that runs the stand-in.
    static bool writePackage (const juce::File& package);

    void endWith (int exitCode);

    // Returns the file it creates once it has started.
    juce::File linger();

private:
    struct State;
    std::unique_ptr<State> state;

    JUCE_DECLARE_NON_COPYABLE (StandInInstaller)
};

} // namespace krd::test
