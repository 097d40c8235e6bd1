/*
 * Checks the error texts of the credential store when no secret service can be reached. The two
 * tests form a pair: ChildRunPasses starts a child run of the other by name, and each skips itself
 * in the wrong process.
 */
#include "platform/CredentialStore.h"
#include "tests/support/WithoutSecretService.h"

#include <gtest/gtest.h>

namespace krd::test
{
namespace
{

TEST (CredentialStoreUnavailable, EveryOperationFailsWithItsText)
{
    if (! isRunWithoutSecretService())
        GTEST_SKIP() << "runs in the child started by CredentialStoreUnavailable.ChildRunPasses";

    juce::String value ("left over");

    EXPECT_TRUE (CredentialStore::write ("k", "v").getErrorMessage().startsWith ("Credential Manager: "));
    EXPECT_EQ (CredentialStore::read ("k", value).getErrorMessage(), "No se pudo leer Credential Manager.");
    // A failed read must clear the value too, not leave the earlier text in it.
    EXPECT_TRUE (value.isEmpty());
    EXPECT_EQ (CredentialStore::remove ("k").getErrorMessage(), "No se pudo borrar Credential Manager.");
}

TEST (CredentialStoreUnavailable, ChildRunPasses)
{
    if (isRunWithoutSecretService())
        GTEST_SKIP() << "this is the child";

    // An empty result means that the child passed. The name must be kept equal to that of the test
    // above.
    EXPECT_EQ (runWithoutSecretService ("CredentialStoreUnavailable.EveryOperationFailsWithItsText", 60000), "");
}

} // namespace
} // namespace krd::test
