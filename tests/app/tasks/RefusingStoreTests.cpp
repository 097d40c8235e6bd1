#include "tests/app/tasks/WindowOnBackend.h"

namespace krd::test
{
namespace
{

// The store's connection is made once per process, so a store that refuses the session is met
// in a child run of this program whose session bus address leads nowhere.
const char* const childFlag = "KRD_TEST_REFUSING_STORE";

bool isChild()
{
    return juce::SystemStats::getEnvironmentVariable (childFlag, {}).isNotEmpty();
}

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
        if (! isChild())
            GTEST_SKIP() << "runs in the child started by SignInWithARefusingStore.ChildRunPasses";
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

TEST (SignInWithARefusingStoreRun, ChildRunPasses)
{
    if (isChild())
        GTEST_SKIP() << "this is the child";

    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    const auto nowhere = juce::File::createTempFile ("no-bus").getFullPathName();

    juce::ChildProcess child;
    ASSERT_TRUE (child.start (juce::StringArray { "env", "DBUS_SESSION_BUS_ADDRESS=unix:path=" + nowhere,
                                                  juce::String (childFlag) + "=1",
                                                  self.getFullPathName(),
                                                  "--gtest_filter=SignInWithARefusingStore.*" }));

    const auto output = child.readAllProcessOutput();

    EXPECT_TRUE (child.waitForProcessToFinish (120000));
    EXPECT_EQ (child.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
    EXPECT_FALSE (output.contains ("[  SKIPPED ]")) << output;
}

} // namespace
} // namespace krd::test
