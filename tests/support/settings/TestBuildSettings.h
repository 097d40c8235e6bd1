#pragma once

#include <juce_core/juce_core.h>

namespace krd::test
{

/** The build settings of the test program that runs the update flow end to end: instead of the
    maker's hosts and key, those of a test channel on the local backend ("127.0.0.1:PORT" and
    "localhost:PORT", a test key). The program is linked with this source in place of the
    product's generated settings; a test sets the values before it builds a window.
*/
struct TestBuildSettings
{
    juce::String shopHost, siteHost, updatePublicKey;
};

void setTestBuildSettings (const TestBuildSettings& settings);

} // namespace krd::test
