/*
 * Checks what the refresh button does in each sign-in state: signed out it rebuilds the catalogue
 * locally, signed in it fetches the library once.
 */
#include "tests/app/tasks/WindowOnBackend.h"

namespace krd::test
{
namespace
{

TEST_F (WindowOnBackend, RefreshWhileSignedOutRebuildsTheCatalogueWithoutAskingTheServer)
{
    // Emptying the list first makes the rebuild visible.
    probe.products().clear();

    click (probe.refreshButton());
    ASSERT_TRUE (waitUntilIdle());

    EXPECT_TRUE (backend.requests().empty());
    EXPECT_FALSE (probe.products().empty());
    EXPECT_EQ (status(), juce::String::fromUTF8 ("Inicia sesión para gestionar tus productos."));
}

TEST_F (WindowOnBackend, RefreshWhileSignedInFetchesTheLibrary)
{
    typeIntoForm ("ana@example.com", "secreto");
    click (probe.submitButton());
    ASSERT_TRUE (waitUntilIdle());
    // The sign-in has already fetched the library, so its requests are cleared to leave only the
    // refresh in the count.
    backend.clear();
    backend.script ("/library", TestReply().withJson (juce::JSON::parse (R"({"products": [{"slug": "kalbrin_pro"}]})")));

    click (probe.refreshButton());
    ASSERT_TRUE (waitUntilIdle());

    EXPECT_EQ (requestsTo ("/library").size(), 1u);
    EXPECT_EQ (status(), "Biblioteca sincronizada.");
    EXPECT_EQ (probe.products().front().server["slug"].toString(), "kalbrin_pro");
}

} // namespace
} // namespace krd::test
