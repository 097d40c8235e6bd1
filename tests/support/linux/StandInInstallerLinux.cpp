#include "tests/support/StandInInstaller.h"

#include "tests/support/ScopedVariable.h"

namespace krd::test
{

struct StandInInstaller::State
{
    juce::File folder;
    std::unique_ptr<ScopedVariable> searchPath;

    void useMsiexecScript (const juce::String& script)
    {
        const auto bin = folder.getChildFile ("bin");
        bin.createDirectory();
        const auto program = bin.getChildFile ("msiexec");
        program.replaceWithText ("#!/bin/sh\n" + script + "\n", false, false, "\n");
        program.setExecutePermission (true);

        if (searchPath == nullptr)
        {
            const auto earlierPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
            searchPath = std::make_unique<ScopedVariable> ("PATH", bin.getFullPathName() + ":" + earlierPath);
        }
    }
};

StandInInstaller::StandInInstaller (const juce::File& folder)
    : state (new State { folder, nullptr })
{
}

StandInInstaller::~StandInInstaller() = default;

juce::String StandInInstaller::packageExtension()
{
    return ".msi";
}

bool StandInInstaller::writePackage (const juce::File& package)
{
    return package.replaceWithText ("not really an MSI");
}

void StandInInstaller::endWith (int exitCode)
{
    state->useMsiexecScript ("exit " + juce::String (exitCode));
}

juce::File StandInInstaller::linger()
{
    const auto started = state->folder.getChildFile ("msiexec-started");
    state->useMsiexecScript ("touch '" + started.getFullPathName() + "'\nsleep 20");
    return started;
}

} // namespace krd::test
