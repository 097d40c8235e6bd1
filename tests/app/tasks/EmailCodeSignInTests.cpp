#include "tests/app/tasks/WindowOnBackend.h"

namespace krd::test
{
namespace
{

class EmailCodeSignIn : public WindowOnBackend
{
protected:
    void SetUp() override
    {
        WindowOnBackend::SetUp();

        if (HasFatalFailure())
            return;

        click (probe.modeToggleButton());
        ASSERT_TRUE (probe.emailCodeMode());
    }
};

TEST_F (EmailCodeSignIn, RequestedCodeMovesTheFormToTheCodeStepAndTheCodeSignsIn)
{
    backend.script ("/auth/start", TestReply().withJson (juce::JSON::parse (R"({"challenge_id": "c0ffee42"})")));
    typeIntoForm (" ana@example.com ", {});

    click (probe.submitButton());
    ASSERT_TRUE (waitUntilIdle());

    const auto starts = requestsTo ("/auth/start");
    ASSERT_EQ (starts.size(), 1u);
    EXPECT_EQ (juce::JSON::parse (starts[0].body)["email"].toString(), "ana@example.com");
    EXPECT_EQ (status(), juce::String::fromUTF8 ("Código enviado. Revisa también la carpeta de spam."));
    EXPECT_EQ (probe.pendingChallengeId(), "c0ffee42");
    EXPECT_FALSE (probe.identifierEditor().isVisible());
    EXPECT_TRUE (probe.passwordEditor().isVisible());
    EXPECT_FALSE (probe.signedIn());

    // The password editor doubles as the code field in this step.
    probe.passwordEditor().setText ("12345678", false);
    click (probe.submitButton());
    ASSERT_TRUE (waitUntilIdle());

    const auto verifications = requestsTo ("/auth/verify");
    ASSERT_EQ (verifications.size(), 1u);
    const auto body = juce::JSON::parse (verifications[0].body);
    EXPECT_EQ (body["challenge_id"].toString(), "c0ffee42");
    EXPECT_EQ (body["code"].toString(), "12345678");
    // The challenge id alone ties the code to the address, so the address is not sent again.
    EXPECT_FALSE (body.hasProperty ("email"));

    EXPECT_TRUE (probe.signedIn());
    EXPECT_TRUE (probe.pendingChallengeId().isEmpty());
    EXPECT_TRUE (probe.passwordEditor().isEmpty());
    EXPECT_EQ (juce::JSON::parse (storedSession())["token"].toString(), probe.apiClient()->getToken());
    EXPECT_FALSE (requestsTo ("/library").empty());
}

TEST_F (EmailCodeSignIn, RefusedCodeRequestKeepsTheEmailStep)
{
    backend.script ("/auth/start", TestReply().withStatus (429).withMessage ("Demasiados intentos."));
    typeIntoForm ("ana@example.com", {});

    click (probe.submitButton());
    ASSERT_TRUE (waitUntilIdle());

    EXPECT_EQ (status(), "Demasiados intentos.");
    EXPECT_TRUE (probe.pendingChallengeId().isEmpty());
    EXPECT_TRUE (probe.identifierEditor().isVisible());
}

TEST_F (EmailCodeSignIn, RefusedSessionFromVerificationIsWithdrawn)
{
    // Setting the id and refreshing the controls reaches the code step without a request to
    // /auth/start.
    probe.pendingChallengeId() = "c0ffee42";
    component.updateSignInControls();
    // The token has five characters where an issued one has 64, and expires_at 1 is one second
    // after the Unix epoch, long past.
    backend.script ("/auth/verify", TestReply().withJson (juce::JSON::parse (R"({"token": "short", "expires_at": 1})")));
    probe.passwordEditor().setText ("12345678", false);

    click (probe.submitButton());
    ASSERT_TRUE (waitUntilIdle());

    EXPECT_EQ (status(), "El servidor no ha emitido una sesion valida.");
    EXPECT_FALSE (probe.signedIn());
    EXPECT_EQ (requestsTo ("/auth/logout").size(), 1u);
    EXPECT_TRUE (requestsTo ("/library").empty());
    EXPECT_TRUE (storedSession().isEmpty());
}

} // namespace
} // namespace krd::test
