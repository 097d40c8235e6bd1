#include "app/library/Card.h"
#include "tests/app/tasks/ClubPageFixture.h"
#include "tests/support/WineLimits.h"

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

// The library page of an account that owns three products, with a bundle on disk.
class OwnedLibrary : public ClubPage
{
protected:
    void signInOwningThree()
    {
        backend.clear();
        backend.script ("/library", TestReply().withJson (juce::JSON::parse (R"({"products": [
            {"slug": "tolvak-nembra-x-pro", "owned": true, "installation_ready": true, "current_version": "3.0.18"},
            {"slug": "kalbrin_pro", "owned": true, "installation_ready": true, "current_version": "1.0.54"},
            {"slug": "tolvak-krd-rondel", "owned": true, "installation_ready": true, "current_version": "2.1.0"}]})")));
        signIn();
    }

    Card& card (const juce::String& title)
    {
        for (auto& shown : probe.cards())
            if (auto* found = dynamic_cast<Card*> (shown.get()); found != nullptr && found->title == title)
                return *found;

        ADD_FAILURE() << "no card " << title;
        return *dynamic_cast<Card*> (probe.cards().front().get());
    }
};

TEST_F (OwnedLibrary, FailedRefreshKeepsWhatTheAccountOwnsUnlessTheSessionEnds)
{
    const struct
    {
        const char* label;
        TestReply reply;
        bool staysSignedIn;
        const char* status;
        const char* wineLimit = nullptr; // such cases come last: the skip ends the test
    } cases[] = {
        { "server error", TestReply().withStatus (503).withMessage ("Biblioteca en mantenimiento."), true,
          "Biblioteca en mantenimiento." },
        { "malformed reply", TestReply().withBody ("{\"products\": ["), true,
          "La API no ha devuelto JSON valido. El backend puede no estar instalado." },
        { "reply cut short", TestReply().withBody ("{\"products\": []}").withContentLength (4096), true,
          "La solicitud se interrumpio o agoto su tiempo." },
        { "session refused", TestReply().withStatus (401).withMessage (utf8 ("Sesión caducada.")), false,
          "Sesión caducada." },
        { "no answer", TestReply().silent (0.2), true, "No se pudo conectar con TOLVAK. Comprueba la conexion y el backend.",
          wineTakesAHangUpForAReply },
    };

    auto build = 50;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);

        if (c.wineLimit != nullptr)
        {
            KRD_SKIP_UNDER_WINE (c.wineLimit);
        }

        signInOwningThree();
        backend.clear();
        backend.script ("/library", c.reply);
        const auto installed = "1.0." + juce::String (++build);
        installBundle ("Kalbrin Pro", installed);

        click (probe.refreshButton());
        ASSERT_TRUE (waitUntilIdle());

        EXPECT_EQ (probe.signedIn(), c.staysSignedIn);
        EXPECT_EQ (status(), utf8 (c.status));
        EXPECT_TRUE (card ("Kalbrin Pro").installedLine.startsWith ("VST3 " + installed)) << "installations found anew";

        for (const auto* title : { "Nembra X Pro", "Kalbrin Pro", "KRD Rondel" })
        {
            SCOPED_TRACE (title);
            EXPECT_EQ (card (title).badge, c.staysSignedIn ? "COMPRA" : "PRO");
            EXPECT_EQ (card (title).installButton.isVisible(), c.staysSignedIn);
            EXPECT_EQ (card (title).buyButton.isVisible(), ! c.staysSignedIn);
        }

        if (! c.staysSignedIn)
        {
            EXPECT_TRUE (probe.products().front().server.isVoid()) << "the catalogue alone";
        }
    }
}

} // namespace
} // namespace krd::test
