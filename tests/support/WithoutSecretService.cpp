#include "tests/support/WithoutSecretService.h"

namespace krd::test
{

bool isRunWithoutSecretService()
{
    return juce::SystemStats::getEnvironmentVariable (withoutSecretServiceFlag, {}).isNotEmpty();
}

juce::String resultOfChildRun (juce::ChildProcess& child, int timeoutMs)
{
    const auto output = child.readAllProcessOutput();
    const auto passed = child.waitForProcessToFinish (timeoutMs) && child.getExitCode() == 0
                     && output.contains ("[  PASSED  ] 1 test") && ! output.contains ("[  SKIPPED ]");
    return passed ? juce::String() : output;
}

} // namespace krd::test
