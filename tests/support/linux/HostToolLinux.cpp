/*
 * Runs host tools directly, since here the test program shares the host's file system and paths
 * need no conversion.
 */
#include "tests/support/HostTool.h"

namespace krd::test
{

juce::String hostPathOf (const juce::File& file)
{
    return file.getFullPathName();
}

juce::String runHostPython (const juce::File& script, const juce::StringArray& arguments, int timeoutMs)
{
    juce::StringArray command { "python3", script.getFullPathName() };
    command.addArray (arguments);
    juce::ChildProcess process;

    if (! process.start (command, juce::ChildProcess::wantStdOut))
        return {};

    const auto output = process.readAllProcessOutput();
    // An empty text means failure, but also a successful script that printed nothing; error output
    // is not captured.
    return process.waitForProcessToFinish (timeoutMs) && process.getExitCode() == 0 ? output : juce::String();
}

} // namespace krd::test
