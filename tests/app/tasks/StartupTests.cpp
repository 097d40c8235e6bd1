/*
 * Runs the startup task against a prepared credential store and backend, and checks which session
 * survives it. A stored session that has not expired is restored and used for the library request.
 * An expired one is deleted locally, and one the server answers with 401 is deleted after that
 * reply. Without a session the window ends with the plain catalogue.
 */
#include "tests/app/tasks/WindowOnBackend.h"

#include "app/tasks/AccountTasks.h"

namespace krd::test
{
namespace
{

class Startup : public WindowOnBackend
{
protected:
    // Stores a session with a well-formed token of 64 characters under this window's key. A
    // negative offset makes it already expired: -60 puts its end one minute in the past.
    void storeSession (juce::int64 secondsFromNow)
    {
        const auto reply = juce::JSON::parse (R"({"token": ")" + juce::String::repeatedString ("5", 64)
                                              + R"(", "expires_at": )"
                                              + juce::String (juce::Time::currentTimeMillis() / 1000 + secondsFromNow)
                                              + R"(, "email": "ana@example.com"})");
        ASSERT_TRUE (CredentialStore::write (sessionKey(), juce::JSON::toString (reply, true)).wasOk());
    }

    // The store and the scripted replies must be ready before this call, since the task reads both
    // while it runs.
    void runStartup()
    {
        probe.runBackendTask (juce::String::fromUTF8 ("Detectando plugins y recuperando sesión..."), startupTask);
        ASSERT_TRUE (waitUntilIdle());
    }
};

TEST_F (Startup, StoredSessionIsRestoredAndUsedForTheLibrary)
{
    storeSession (3600);
    backend.script ("/library", TestReply().withJson (juce::JSON::parse (R"({"products": [{"slug": "kalbrin_pro"}]})")));

    runStartup();

    EXPECT_TRUE (probe.signedIn());
    EXPECT_EQ (probe.apiClient()->getToken(), juce::String::repeatedString ("5", 64));
    const auto libraries = requestsTo ("/library");
    ASSERT_FALSE (libraries.empty());
    EXPECT_EQ (libraries[0].header ("Authorization"), "Bearer " + juce::String::repeatedString ("5", 64));
    EXPECT_EQ (probe.products().front().server["slug"].toString(), "kalbrin_pro");
}

TEST_F (Startup, WithoutStoredSessionEndsSignedOutWithTheCatalogue)
{
    runStartup();

    EXPECT_FALSE (probe.signedIn());
    EXPECT_TRUE (backend.requests().empty());
    EXPECT_EQ (status(), juce::String::fromUTF8 ("Inicia sesión para gestionar tus productos."));
    ASSERT_FALSE (probe.products().empty());
    EXPECT_TRUE (probe.products().front().server.isVoid());
}

TEST_F (Startup, ExpiredStoredSessionIsDeletedWithoutAskingTheServer)
{
    storeSession (-60);

    runStartup();

    EXPECT_FALSE (probe.signedIn());
    // The expiry is judged from the stored value alone, so no request goes out.
    EXPECT_TRUE (backend.requests().empty());
    EXPECT_TRUE (storedSession().isEmpty());
}

// The stored expiry is still an hour ahead, so only the server's 401 can end this session. A 500
// from the same route after a sign-in leaves the session in place.
TEST_F (Startup, SessionTheServerNoLongerKnowsIsDeleted)
{
    storeSession (3600);
    backend.script ("/library", TestReply().withStatus (401).withMessage ("Sesion caducada."));

    runStartup();

    EXPECT_FALSE (probe.signedIn());
    EXPECT_EQ (status(), "Sesion caducada.");
    EXPECT_TRUE (storedSession().isEmpty());
    ASSERT_FALSE (probe.products().empty());
    EXPECT_TRUE (probe.products().front().server.isVoid());
}

} // namespace
} // namespace krd::test
