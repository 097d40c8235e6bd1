/*
 * Supplies the build settings from a mutex-guarded value that tests can replace at run time; only
 * the version stays fixed at compile time.
 */
#include "tests/support/settings/TestBuildSettings.h"

#include "services/catalogue/BuildSettings.h"

#include <mutex>

namespace krd::test
{
namespace
{
std::mutex settingsLock;
TestBuildSettings current { "127.0.0.1", "localhost", {} };

// Returns a copy made under the lock. Each call locks separately, so a replacement between two
// reads can yield values from different settings.
juce::String read (juce::String TestBuildSettings::*member)
{
    const std::lock_guard<std::mutex> lock (settingsLock);
    return current.*member;
}
} // namespace

void setTestBuildSettings (const TestBuildSettings& settings)
{
    const std::lock_guard<std::mutex> lock (settingsLock);
    current = settings;
}

} // namespace krd::test

// Every function of the generated settings, so that the product's own are never linked in.
namespace krd::buildSettings
{
juce::String applicationVersion() { return KRD_APPLICATION_VERSION; }
juce::String shopHost()           { return test::read (&test::TestBuildSettings::shopHost); }
juce::String siteHost()           { return test::read (&test::TestBuildSettings::siteHost); }
juce::String updatePublicKey()    { return test::read (&test::TestBuildSettings::updatePublicKey); }
}
