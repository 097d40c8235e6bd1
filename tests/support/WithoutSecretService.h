#pragma once

#include <juce_core/juce_core.h>

namespace krd::test
{

// The Secret Service connection is made once per process, so a store that cannot be reached is
// met in a child run of the test program whose session bus address leads nowhere (on Windows,
// one for which the credential store's registry key grants nothing). The child's tests find this
// flag set; the parent's test that starts it passes when the child's test passed.
constexpr const char* withoutSecretServiceFlag = "KRD_TEST_WITHOUT_SECRET_SERVICE";

bool isRunWithoutSecretService();

// Runs the tests matching the filter in such a child; the text is empty when exactly one test
// ran and passed, else the child's output.
juce::String runWithoutSecretService (const juce::String& testFilter, int timeoutMs);

// What runWithoutSecretService answers once the child has started.
juce::String resultOfChildRun (juce::ChildProcess& child, int timeoutMs);

} // namespace krd::test
