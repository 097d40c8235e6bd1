/*
 * Covers sign-in with identifier and password, from the submit click to the library that follows
 * it. An accepted login stores the session and then fetches the library with the new token,
 * without another click. A refused login, or a reply whose session the client rejects, leaves
 * nothing stored and asks for no library. Replies are scripted before the click, because one wait
 * covers the login and the tasks that follow from it.
 */
#include "tests/app/tasks/WindowOnBackend.h"

namespace krd::test
{
namespace
{

juce::var libraryWithOneProduct()
{
    return juce::JSON::parse (R"({"products": [{"slug": "tolvak-nembra-x-pro", "owned": true}]})");
}

// A record with a void server value has no library entry merged into it. An empty list also gives
// true, so callers first assert that there are products.
bool onlyCatalogue (const std::vector<ProductRecord>& products)
{
    return std::all_of (products.begin(), products.end(), [] (const auto& p) { return p.server.isVoid(); });
}

using PasswordSignIn = WindowOnBackend;

TEST_F (PasswordSignIn, SendsTrimmedFieldsStoresTheSessionAndFetchesTheLibraryWithIt)
{
    backend.script ("/library", TestReply().withJson (libraryWithOneProduct()));
    // Only the outer whitespace may go, the tab included: the spaces inside the password have to
    // reach the server.
    typeIntoForm ("  ana@example.com ", "  secreto con espacios\t");

    click (probe.submitButton());
    ASSERT_TRUE (waitUntilIdle());

    const auto logins = requestsTo ("/auth/login");
    ASSERT_EQ (logins.size(), 1u);
    const auto body = juce::JSON::parse (logins[0].body);
    EXPECT_EQ (body["identifier"].toString(), "ana@example.com");
    EXPECT_EQ (body["password"].toString(), "secreto con espacios");

    const auto token = probe.apiClient()->getToken();
    ASSERT_EQ (token.length(), 64);
    // The stored session is JSON, and its token must be the one the client now sends.
    EXPECT_EQ (juce::JSON::parse (storedSession())["token"].toString(), token);

    const auto libraries = requestsTo ("/library");
    ASSERT_FALSE (libraries.empty());
    EXPECT_EQ (libraries[0].method, "GET");
    EXPECT_EQ (libraries[0].query, "platform=windows");
    EXPECT_EQ (libraries[0].header ("Authorization"), "Bearer " + token);

    EXPECT_TRUE (probe.signedIn());
    EXPECT_FALSE (probe.identifierEditor().isVisible());
    EXPECT_TRUE (probe.passwordEditor().isEmpty());
    ASSERT_FALSE (probe.products().empty());
    EXPECT_EQ (probe.products().front().server["slug"].toString(), "tolvak-nembra-x-pro");
}

TEST_F (PasswordSignIn, AUserNameWithoutAtSignIsAccepted)
{
    typeIntoForm ("ana", "secreto");

    click (probe.submitButton());
    ASSERT_TRUE (waitUntilIdle());

    EXPECT_EQ (requestsTo ("/auth/login").size(), 1u);
    EXPECT_TRUE (probe.signedIn());
}

// A 500 from the library says nothing about the session, so the sign-in stands and the list falls
// back to entries without server data.
TEST_F (PasswordSignIn, FailedLibraryAfterSignInKeepsTheSessionWithTheCatalogueAlone)
{
    backend.script ("/library", TestReply().withStatus (500).withMessage ("Caido."));
    typeIntoForm ("ana@example.com", "secreto");

    click (probe.submitButton());
    ASSERT_TRUE (waitUntilIdle());

    EXPECT_TRUE (probe.signedIn());
    ASSERT_FALSE (probe.products().empty());
    EXPECT_TRUE (onlyCatalogue (probe.products()));
}

// One refused login: the reply the server gives and the status line the user should then read. The
// two texts differ only where the client puts its own explanation in place of the server's
// message.
struct RefusedLogin
{
    const char* label;
    int status;
    juce::String message;
    juce::String expectedStatusLine;
};

class PasswordSignInRefused : public WindowOnBackend,
                              public ::testing::WithParamInterface<RefusedLogin>
{
};

TEST_P (PasswordSignInRefused, StaysSignedOutWithTheLibraryAsItWas)
{
    const auto& param = GetParam();
    backend.script ("/auth/login", TestReply().withStatus (param.status).withMessage (param.message));
    // Taken before the click, so the comparison below shows that a refusal neither adds nor drops
    // products.
    const auto productsBefore = probe.products().size();
    typeIntoForm ("ana@example.com", "secreto");

    click (probe.submitButton());
    ASSERT_TRUE (waitUntilIdle());

    EXPECT_EQ (status(), param.expectedStatusLine);
    EXPECT_FALSE (probe.signedIn());
    EXPECT_TRUE (probe.identifierEditor().isVisible());
    EXPECT_EQ (probe.products().size(), productsBefore);
    EXPECT_TRUE (requestsTo ("/library").empty());
    EXPECT_TRUE (storedSession().isEmpty());
}

// The messages of 403 and 401 are shown as they come. A 404 means the server has no such login
// route, so "No route." gives way to a request to update the server.
INSTANTIATE_TEST_SUITE_P (Replies, PasswordSignInRefused, ::testing::Values (
    RefusedLogin { "wrongPassword", 403, "Credenciales incorrectas.", "Credenciales incorrectas." },
    RefusedLogin { "unauthorised", 401, "No autorizado.", "No autorizado." },
    RefusedLogin { "oldServer", 404, "No route.",
                   juce::String::fromUTF8 ("El servidor TOLVAK necesita actualizar krd-center-api para admitir "
                                           "usuario y contraseña.") }),
    [] (const auto& info) { return std::string (info.param.label); });

TEST_F (PasswordSignIn, RefusedSessionIsWithdrawnAndNothingIsStored)
{
    // The expiry lies an hour ahead, in seconds, which leaves the malformed token as the only
    // reason to reject the session.
    const auto expiresAt = juce::Time::currentTimeMillis() / 1000 + 3600;
    backend.script ("/auth/login", TestReply().withJson (juce::JSON::parse (
                                       R"({"token": "not-a-token", "expires_at": )" + juce::String (expiresAt) + "}")));
    typeIntoForm ("ana@example.com", "secreto");

    click (probe.submitButton());
    ASSERT_TRUE (waitUntilIdle());

    EXPECT_EQ (status(), "El servidor no ha emitido una sesion valida.");
    EXPECT_FALSE (probe.signedIn());
    EXPECT_TRUE (storedSession().isEmpty());
    EXPECT_TRUE (requestsTo ("/library").empty());

    const auto logouts = requestsTo ("/auth/logout");
    ASSERT_EQ (logouts.size(), 1u);
    EXPECT_EQ (logouts[0].method, "POST");
    // The withdrawal of a rejected session posts a JSON null, unlike the sign-out button, which
    // posts an empty object.
    EXPECT_EQ (logouts[0].body.trim(), "null");
}

} // namespace
} // namespace krd::test
