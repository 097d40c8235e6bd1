#include "tests/support/StandInInstaller.h"

#include "tests/support/ScopedVariable.h"

namespace krd::test
{

struct StandInInstaller::State
{
    juce::File folder;
    ScopedVariable behaviour { "KRD_STAND_IN_SETUP" };
};

StandInInstaller::StandInInstaller (const juce::File& folder)
    : state (std::make_unique<State>())
{
    state->folder = folder;
    folder.createDirectory();
}

StandInInstaller::~StandInInstaller() = default;

juce::String StandInInstaller::packageExtension()
{
    return ".exe";
}

bool StandInInstaller::writePackage (const juce::File& package)
{
    return juce::File (KRD_STAND_IN_SETUP_PATH).copyFileTo (package);
}

void StandInInstaller::endWith (int exitCode)
{
    state->behaviour.set (juce::String (exitCode));
}

juce::File StandInInstaller::linger()
{
    const auto started = state->folder.getChildFile ("setup-started");
    state->behaviour.set ("0 20000 " + started.getFullPathName());
    return started;
}

} // namespace krd::test
