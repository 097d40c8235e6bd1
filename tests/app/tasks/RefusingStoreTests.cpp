#include "tests/app/tasks/WindowOnBackend.h"
#include "tests/support/WithoutSecretService.h"

namespace krd::test
{
namespace
{

const juce::String issuedToken = juce::String::repeatedString ("5e", 32);

juce::var issuedSession()
{
    return juce::JSON::parse (R"({"token": ")" + issuedToken + R"(", "expires_at": )"
                              + juce::String (juce::Time::currentTimeMillis() / 1000 + 3600) + "}");
}

class SignInWithARefusingStore : public WindowOnBackend
{
protected:
    void SetUp() override
    {
        if (! isRunWithoutSecretService())
            GTEST_SKIP() << "runs in the child started by SignInWithARefusingStore.ChildRunPasses";

        WindowOnBackend::SetUp();
    }
};

// The server issued a session the client cannot keep: the withdrawal names that session, so the
// server can revoke it, and the token goes with that one request only.
TEST_F (SignInWithARefusingStore, WithdrawsTheIssuedSessionByItsToken)
{
    struct Case { const char* mode; const char* path; };

    for (const auto& c : { Case { "password", "/auth/login" }, Case { "e-mail code", "/auth/verify" } })
    {
        SCOPED_TRACE (c.mode);
        backend.clear();
        backend.script (c.path, TestReply().withJson (issuedSession()));

        if (juce::String (c.path) == "/auth/verify")
        {
            probe.emailCodeMode() = true;
            probe.pendingChallengeId() = "c0ffee";
            typeIntoForm ("ana@example.com", "12345678");
        }
        else
        {
            typeIntoForm ("ana@example.com", "secreto");
        }

        click (probe.submitButton());
        ASSERT_TRUE (waitUntilIdle());

        EXPECT_TRUE (status().startsWith ("Credential Manager: ")) << status();
        EXPECT_FALSE (probe.signedIn());
        EXPECT_TRUE (probe.apiClient()->getToken().isEmpty());
        EXPECT_TRUE (requestsTo ("/library").empty());

        const auto logouts = requestsTo ("/auth/logout");
        ASSERT_EQ (logouts.size(), 1u);
        EXPECT_EQ (logouts[0].body.trim(), "null");
        EXPECT_EQ (logouts[0].header ("Authorization"), "Bearer " + issuedToken);

        probe.apiClient()->request ("GET", "/club", {});
        const auto later = requestsTo ("/club");
        ASSERT_EQ (later.size(), 1u);
        EXPECT_EQ (later[0].header ("Authorization"), "");
    }
}

// A store that refuses the session is met in a child run without a Secret Service.
TEST (SignInWithARefusingStoreRun, ChildRunPasses)
{
    if (isRunWithoutSecretService())
        GTEST_SKIP() << "this is the child";

    EXPECT_EQ (runWithoutSecretService ("SignInWithARefusingStore.*", 120000), "");
}

} // namespace
} // namespace krd::test
