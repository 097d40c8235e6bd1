#include "tests/support/BackendProcess.h"

namespace krd::test
{

juce::String BackendProcess::startFailure() const
{
    return failure;
}

juce::var BackendProcess::failedStart (const juce::String& step)
{
    failure = step;
    return {};
}

} // namespace krd::test
