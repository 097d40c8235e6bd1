#include "tests/app/tasks/WindowOnBackend.h"

namespace krd::test
{
namespace
{

struct LogoutCase
{
    const char* label;
    int status;
    bool signedOutAfterwards;
    juce::String expectedStatusLine;
};

class SignOut : public WindowOnBackend,
                public ::testing::WithParamInterface<LogoutCase>
{
protected:
    void SetUp() override
    {
        WindowOnBackend::SetUp();

        if (HasFatalFailure())
            return;

        backend.script ("/library", TestReply().withJson (juce::JSON::parse (R"({"products": [{"slug": "kalbrin_pro"}]})")));
        typeIntoForm ("ana@example.com", "secreto");
        click (probe.submitButton());
        ASSERT_TRUE (waitUntilIdle());
        ASSERT_TRUE (probe.signedIn());
        ASSERT_EQ (probe.products().front().server["slug"].toString(), "kalbrin_pro");
        backend.clear();
    }
};

TEST_P (SignOut, RevokesTheSessionOnlyWhenTheServerLetsGoOfIt)
{
    const auto& param = GetParam();
    backend.script ("/auth/logout", TestReply().withStatus (param.status).withMessage ("Respuesta " + juce::String (param.status)));
    // Read while the session still stands, to compare with the header of the logout request.
    const auto token = probe.apiClient()->getToken();

    click (probe.signOutButton());
    ASSERT_TRUE (waitUntilIdle());

    const auto logouts = requestsTo ("/auth/logout");
    ASSERT_EQ (logouts.size(), 1u);
    EXPECT_EQ (logouts[0].header ("Authorization"), "Bearer " + token);
    EXPECT_EQ (logouts[0].body.trim(), "{}");

    EXPECT_EQ (status(), param.expectedStatusLine);
    EXPECT_EQ (probe.signedIn(), ! param.signedOutAfterwards);
    EXPECT_EQ (probe.signOutButton().isVisible(), ! param.signedOutAfterwards);
    EXPECT_EQ (storedSession().isEmpty(), param.signedOutAfterwards);

    // After signing out the products remain listed, but without the server data that the library
    // had given them.
    if (param.signedOutAfterwards)
    {
        ASSERT_FALSE (probe.products().empty());
        EXPECT_TRUE (probe.products().front().server.isVoid());
    }
}

// A 401 means there is nothing left to revoke, so it counts as success. After a 500 the session
// may still be alive on the server, so the token stays stored and the sign-out can be tried again.
INSTANTIATE_TEST_SUITE_P (Replies, SignOut, ::testing::Values (
    LogoutCase { "revoked", 200, true, "Sesion cerrada." },
    LogoutCase { "alreadyUnknown", 401, true, "Sesion cerrada." },
    LogoutCase { "serverFailure", 500, false, "Respuesta 500" }),
    [] (const auto& info) { return std::string (info.param.label); });

} // namespace
} // namespace krd::test
