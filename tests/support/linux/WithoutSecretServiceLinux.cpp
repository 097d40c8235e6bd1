#include "tests/support/WithoutSecretService.h"

namespace krd::test
{

juce::String runWithoutSecretService (const juce::String& testFilter, int timeoutMs)
{
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    const auto nowhere = juce::File::createTempFile ("no-bus").getFullPathName();

    juce::ChildProcess child;

    if (! child.start (juce::StringArray { "env", "DBUS_SESSION_BUS_ADDRESS=unix:path=" + nowhere,
                                           juce::String (withoutSecretServiceFlag) + "=1",
                                           self.getFullPathName(), "--gtest_filter=" + testFilter }))
        return "the child run did not start";

    return resultOfChildRun (child, timeoutMs);
}

} // namespace krd::test
