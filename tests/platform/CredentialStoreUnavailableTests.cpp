#include "platform/CredentialStore.h"

#include <gtest/gtest.h>

namespace krd::test
{
namespace
{

// The store's connection is made once per process, so a store that cannot be reached is met in
// a child run of this program whose session bus address leads nowhere.
const char* const childFlag = "KRD_TEST_WITHOUT_SECRET_SERVICE";

TEST (CredentialStoreUnavailable, EveryOperationFailsWithItsText)
{
    if (! juce::SystemStats::getEnvironmentVariable (childFlag, {}).isNotEmpty())
        GTEST_SKIP() << "runs in the child started by CredentialStoreUnavailable.ChildRunPasses";

    juce::String value ("left over");

    EXPECT_TRUE (CredentialStore::write ("k", "v").getErrorMessage().startsWith ("Credential Manager: "));
    EXPECT_EQ (CredentialStore::read ("k", value).getErrorMessage(), "No se pudo leer Credential Manager.");
    EXPECT_TRUE (value.isEmpty());
    EXPECT_EQ (CredentialStore::remove ("k").getErrorMessage(), "No se pudo borrar Credential Manager.");
}

TEST (CredentialStoreUnavailable, ChildRunPasses)
{
    if (juce::SystemStats::getEnvironmentVariable (childFlag, {}).isNotEmpty())
        GTEST_SKIP() << "this is the child";

    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    const auto nowhere = juce::File::createTempFile ("no-bus").getFullPathName();

    juce::ChildProcess child;
    ASSERT_TRUE (child.start (juce::StringArray { "env", "DBUS_SESSION_BUS_ADDRESS=unix:path=" + nowhere,
                                                  juce::String (childFlag) + "=1",
                                                  self.getFullPathName(),
                                                  "--gtest_filter=CredentialStoreUnavailable.EveryOperationFailsWithItsText" }));

    const auto output = child.readAllProcessOutput();

    EXPECT_TRUE (child.waitForProcessToFinish (60000));
    EXPECT_EQ (child.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
    EXPECT_FALSE (output.contains ("[  SKIPPED ]")) << output;
}

} // namespace
} // namespace krd::test
