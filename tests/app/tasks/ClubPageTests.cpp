#include "app/club/ClubAccess.h"
#include "app/club/ClubStatusTask.h"
#include "platform/MonotonicClock.h"
#include "tests/app/tasks/ClubPageFixture.h"

namespace krd::test
{
namespace
{

// Kalbrin Pro is the one entry with release notes. KRD Valdor is not listed, which the tests use
// for a plug-in outside the plan.
const juce::String membershipLibrary = R"({"products": [
    {"slug": "kalbrin_pro", "owned": true, "current_version": "1.0.54", "release_notes": "Menos CPU"},
    {"slug": "tolvak-krd-lumbra", "current_version": "1.4.2"},
    {"slug": "tolvak-nembra-fx-pro", "current_version": "3.0.18"}]})";

// The backend gives seconds and juce::Time takes milliseconds. The cast comes before the
// multiplication so that it runs in 64 bits: 1,700,000,000 * 1000 would not fit in 32.
juce::String paidThroughDate (const juce::var& club)
{
    return juce::Time ((juce::int64) club["paid_through"] * 1000).formatted ("%d/%m/%Y");
}

TEST_F (ClubPage, SignedOutShowsThePricesAndInvitesToSignIn)
{
    chooseMembership ("active", "with_tax");

    // Called directly instead of through openClub(), which would wait and miss the text and the
    // disabled button shown while the check runs.
    probe.clubButton().onClick();
    EXPECT_EQ (status(), "Consultando Tolvak Club...");
    EXPECT_FALSE (subscription().manageButton.isEnabled()) << "disabled while the check runs";
    ASSERT_TRUE (waitUntilIdle());

    // Signed out, the page asks for the public prices only; membership and library are left alone.
    EXPECT_EQ (requestsTo ("/club/prices").size(), 1u);
    EXPECT_TRUE (requestsTo ("/club").empty());
    EXPECT_TRUE (requestsTo ("/library").empty());
    EXPECT_EQ (status(), utf8 ("Inicia sesión para gestionar tus productos."));

    EXPECT_EQ (subscription().title, utf8 ("Tu suscripción"));
    EXPECT_EQ (subscription().status, utf8 ("Inicia sesión para consultar Club"));
    EXPECT_TRUE (subscription().manageButton.isVisible());
    EXPECT_TRUE (subscription().manageButton.isEnabled());
    EXPECT_FALSE (subscription().actionButton.isVisible());

    EXPECT_EQ (plans().clubPrice, utf8 ("9,99 €/mes · IVA incluido"));
    EXPECT_EQ (plans().plusPrice, utf8 ("14,99 €/mes · IVA incluido"));

    // Visits the plug-in rows only: they start at index 3, and the last row is the teaser.
    for (size_t position = 3; position + 1 < probe.cards().size(); ++position)
    {
        SCOPED_TRACE (row (position).title);
        EXPECT_EQ (row (position).detail, utf8 ("Disponible con una suscripción Club vigente."));
        EXPECT_TRUE (row (position).actionButton.isVisible());
        EXPECT_FALSE (row (position).actionButton.isEnabled());
    }

    EXPECT_EQ (teaser().status, "Disponible solo con Club PLUS vigente");
    EXPECT_FALSE (teaser().actionButton.isVisible());
}

// A price is shown only for a plan in euros with tax included. The "mixed" case shows that the two
// plans are judged separately: one has a price while the other points to the shop.
TEST_F (ClubPage, PlansOtherThanTaxedEurosReadAsShopPrices)
{
    const auto shopPrice = utf8 ("Precio disponible en la tienda");
    const struct { const char* plans; juce::String club; juce::String plus; } cases[] = {
        { "with_tax", utf8 ("9,99 €/mes · IVA incluido"), utf8 ("14,99 €/mes · IVA incluido") },
        { "without_tax", shopPrice, shopPrice },
        { "usd", shopPrice, shopPrice },
        { "mixed", utf8 ("8,99 €/mes · IVA incluido"), shopPrice },
        { "none", shopPrice, shopPrice },
    };

    // Selects the page without a click, so the requests come from the refresh button inside the
    // loop.
    probe.showClub() = true;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.plans);
        chooseMembership ("active", c.plans);
        click (probe.refreshButton());
        ASSERT_TRUE (waitUntilIdle());

        EXPECT_EQ (plans().clubPrice, c.club);
        EXPECT_EQ (plans().plusPrice, c.plus);
    }
}

TEST_F (ClubPage, FailedPricesRequestShowsItsErrorAndNoPrices)
{
    // Scripted before the page opens, because opening it sends the request at once.
    backend.script ("/club/prices", TestReply().withStatus (503).withMessage ("Tienda en mantenimiento."));

    openClub();

    EXPECT_EQ (status(), "Tienda en mantenimiento.");
    EXPECT_EQ (subscription().status, utf8 ("Inicia sesión para consultar Club"));
    EXPECT_EQ (plans().clubPrice, "Precio disponible en la tienda");
    EXPECT_EQ (plans().plusPrice, "Precio disponible en la tienda");
    // A failed request leaves no state behind, which is why both plans fall back to the shop text.
    EXPECT_TRUE (probe.clubState().isVoid());
}

// Each membership the backend knows, as the signed-in page shows it while it is confirmed.
struct MembershipCase
{
    const char* membership;
    const char* status;
    const char* detailBeforeDate;   // null: no detail
    const char* statusLine;
    bool lumbraInstallable;         // a plug-in the membership includes
};

// GoogleTest finds this by its name and prints the membership in failure messages instead of the
// struct's raw bytes.
void PrintTo (const MembershipCase& c, std::ostream* os)
{
    *os << c.membership;
}

class ClubPageSignedIn : public ClubPage,
                         public ::testing::WithParamInterface<MembershipCase>
{
};

TEST_P (ClubPageSignedIn, ShowsTheMembershipState)
{
    const auto& c = GetParam();
    chooseMembership (c.membership);
    signIn();
    // Drops the requests made by signing in, so the counts below belong to opening the page alone.
    backend.clear();

    openClub();

    // Signed in, one membership and one library request are enough; the plan prices further down
    // must appear without asking for the public price list.
    EXPECT_EQ (requestsTo ("/club").size(), 1u);
    EXPECT_EQ (requestsTo ("/library").size(), 1u);
    EXPECT_TRUE (requestsTo ("/club/prices").empty());
    EXPECT_EQ (status(), utf8 (c.statusLine));

    EXPECT_EQ (subscription().status, utf8 (c.status));
    // The date is taken from the state the window received, so the test holds whatever date the
    // backend chooses.
    const auto expectedDetail = c.detailBeforeDate == nullptr ? juce::String()
                                                              : utf8 (c.detailBeforeDate) + paidThroughDate (probe.clubState());
    EXPECT_EQ (subscription().detail, expectedDetail);
    EXPECT_EQ (plans().clubPrice, utf8 ("9,99 €/mes · IVA incluido"));

    auto& lumbra = plugin ("KRD Lumbra");
    EXPECT_EQ (lumbra.actionButton.isEnabled(), c.lumbraInstallable);
    // The detail explains why a plug-in cannot be installed, so it is empty exactly when the
    // button is enabled.
    EXPECT_EQ (lumbra.detail.isEmpty(), c.lumbraInstallable);
    // KRD Valdor stays disabled under every membership here, even the active ones.
    EXPECT_EQ (plugin ("KRD Valdor").actionButton.isEnabled(), false);
}

// The last argument names each test after its membership. GoogleTest accepts only letters, digits
// and underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P (Memberships, ClubPageSignedIn, ::testing::Values (
    MembershipCase { "active", "Club", "Periodo pagado hasta ", "Estado Club consultado en el servidor.", true },
    MembershipCase { "active_plus", "Club PLUS", "Periodo pagado hasta ", "Estado Club consultado en el servidor.", true },
    MembershipCase { "pending_cancel", "Club", "Cancelación programada · Hasta ", "Estado Club consultado en el servidor.", true },
    MembershipCase { "expired", "Caducada", "El periodo pagado terminó el ", "Estado Club consultado en el servidor.", false },
    MembershipCase { "expired_never_paid", "Caducada", nullptr, "Estado Club consultado en el servidor.", false },
    MembershipCase { "suspended", "Suspendida por impago", nullptr, "Estado Club consultado en el servidor.", false },
    MembershipCase { "none", "Sin suscripción", nullptr, "Estado Club consultado en el servidor.", false },
    MembershipCase { "unavailable", "Servicio temporalmente no disponible", nullptr, "Servicio temporalmente no disponible", false },
    MembershipCase { "active_but_unavailable", "Servicio temporalmente no disponible", nullptr,
                     "Servicio temporalmente no disponible", false }),
    [] (const ::testing::TestParamInfo<MembershipCase>& info) { return std::string (info.param.membership); });

TEST_F (ClubPage, PlusMembershipListsItsContentAndOpensTheClubPlusPage)
{
    chooseMembership ("active_plus");
    signIn();
    openClub();

    EXPECT_EQ (teaser().status, utf8 ("Masterclass Nembra X Pro · Presets de Kalbrin"));
    ASSERT_TRUE (teaser().actionButton.isVisible());
    EXPECT_EQ (teaser().actionButton.getButtonText(), "ABRIR BIBLIOTECA");

    // The teaser's button leaves the Club page for the Club PLUS page, so exactly one of the two
    // flags may be set afterwards.
    click (teaser().actionButton);

    EXPECT_TRUE (probe.showPlus());
    EXPECT_FALSE (probe.showClub());
}

TEST_F (ClubPage, IncludedPluginsShowTheirInstalledVersions)
{
    installBundle ("Kalbrin Pro", "1.0.50");
    installBundle ("KRD Lumbra", "1.4.2");
    // Scripted before sign-in, so the library requests of both sign-in and page get this reply.
    backend.script ("/library", TestReply().withJson (juce::JSON::parse (membershipLibrary)));
    chooseMembership ("active");
    signIn();
    openClub();

    // One case for each outcome: 1.0.50 is older than 1.0.54 and offers an update, 1.4.2 equals
    // 1.4.2 and offers a reinstall, and a plug-in without a bundle offers the download.
    const struct { const char* name; juce::String status; juce::String badge; const char* button; } cases[] = {
        { "Kalbrin Pro", utf8 ("Instalada 1.0.50  ·  Disponible 1.0.54"), utf8 ("ACTUALIZACIÓN DISPONIBLE"), "ACTUALIZAR" },
        { "KRD Lumbra", utf8 ("Instalada 1.4.2  ·  Disponible 1.4.2"), utf8 ("AL DÍA"), "REINSTALAR" },
        { "Nembra FX Pro", "Disponible 3.0.18", "SIN INSTALAR", "DESCARGAR E INSTALAR" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& card = plugin (c.name);
        EXPECT_EQ (card.status, c.status);
        EXPECT_EQ (card.badge, c.badge);
        EXPECT_EQ (card.actionButton.getButtonText(), c.button);
        EXPECT_TRUE (card.actionButton.isEnabled());
        EXPECT_TRUE (card.detail.isEmpty());
    }

    // The notes button depends on release_notes in the library reply, which only Kalbrin Pro has
    // among these.
    EXPECT_TRUE (plugin ("Kalbrin Pro").notesButton.isVisible());
    EXPECT_FALSE (plugin ("KRD Lumbra").notesButton.isVisible());
    EXPECT_EQ (plugin ("KRD Valdor").detail, utf8 ("Este plugin no está incluido en tu plan Club."));
}

TEST_F (ClubPage, InstallButtonAsksTheMembershipForThePackage)
{
    backend.script ("/library", TestReply().withJson (juce::JSON::parse (membershipLibrary)));
    chooseMembership ("active");
    signIn();
    openClub();
    backend.clear();
    // The refusal ends the installation at its first request, so the test needs no package to
    // download. The backend's message has to reach the status line.
    backend.script ("/club/downloads", TestReply().withStatus (403).withMessage ("Fuera de tu plan."));

    click (plugin ("KRD Lumbra").actionButton);
    ASSERT_TRUE (waitUntilIdle());

    const auto tickets = requestsTo ("/club/downloads");
    // Stops the test here if there is no ticket, since the next lines index into the list.
    ASSERT_EQ (tickets.size(), 1u);
    // The row shows the name "KRD Lumbra", but the request has to carry the slug from the library.
    EXPECT_TRUE (tickets[0].query.contains ("product=tolvak-krd-lumbra"));
    EXPECT_TRUE (tickets[0].query.contains ("platform=windows"));
    EXPECT_EQ (status(), "Fuera de tu plan.");
}

TEST_F (ClubPage, ConfirmationLapsesAfterTwoMinutes)
{
    chooseMembership ("active_plus");
    signIn();
    openClub();
    ASSERT_EQ (subscription().status, "Club PLUS");

    // The real clock runs on meanwhile, by far less than the margin left here.
    constexpr juce::uint64 margin = 5000;
    // Stops one margin short of the lifetime, so the confirmation must still hold. The clock is
    // moved by the test, so nothing has to wait.
    advanceMonotonicClock (clubConfirmationLifetime - margin);
    // The tick is what notices a lapse, so it is run by hand after each move of the clock.
    probe.runTimerTick (false, juce::Time::currentTimeMillis());
    EXPECT_NE (probe.clubCheckedAt(), 0u);
    EXPECT_EQ (subscription().status, "Club PLUS");

    // The two moves add up to the full lifetime, and the real time that passed only adds to it.
    advanceMonotonicClock (margin);
    probe.runTimerTick (false, juce::Time::currentTimeMillis());

    // 0 means not confirmed. Rows that depend on the membership then read as if there were none,
    // while the prices stay.
    EXPECT_EQ (probe.clubCheckedAt(), 0u);
    EXPECT_FALSE (probe.clubState().isVoid()) << "the state stays; only its confirmation goes";
    EXPECT_EQ (subscription().status, utf8 ("Sin suscripción"));
    EXPECT_TRUE (subscription().detail.isEmpty());
    EXPECT_EQ (plans().clubPrice, utf8 ("9,99 €/mes · IVA incluido"));
    EXPECT_EQ (plugin ("KRD Lumbra").detail, utf8 ("Disponible con una suscripción Club vigente."));
    EXPECT_FALSE (plugin ("KRD Lumbra").actionButton.isEnabled());
    EXPECT_EQ (teaser().status, "Disponible solo con Club PLUS vigente");
    EXPECT_FALSE (teaser().actionButton.isVisible());
}

TEST_F (ClubPage, FailedMembershipRequestShowsTheServiceUnavailable)
{
    // Scripted before sign-in, because that already checks the membership and must meet the
    // failure too.
    backend.script ("/club", TestReply().withStatus (500).withMessage ("Error interno del club."));
    signIn();
    openClub();

    EXPECT_EQ (status(), "Error interno del club.");
    // A server error on the membership does not end the session.
    EXPECT_TRUE (probe.signedIn());
    EXPECT_TRUE (probe.clubState().isVoid());
    EXPECT_NE (probe.clubCheckedAt(), 0u) << "a failed answer is stamped too";
    EXPECT_EQ (subscription().status, "Servicio temporalmente no disponible");
    EXPECT_EQ (plans().clubPrice, "Precio disponible en la tienda");
    EXPECT_EQ (requestsTo ("/library").size(), 3u) << "sign-in, its membership check and the page's, each with the library";
}

TEST_F (ClubPage, FailedLibraryLeavesTheAvailableVersionsOut)
{
    installBundle ("Kalbrin Pro", "1.0.50");
    chooseMembership ("active");
    signIn();
    // Scripted after sign-in, so only the library request made by opening the page fails.
    backend.script ("/library", TestReply().withStatus (500).withMessage (utf8 ("Biblioteca caída.")));

    openClub();

    // The failed library does not replace the status line: the membership answer decides it, and
    // the rows merely lose the available version.
    EXPECT_EQ (status(), "Estado Club consultado en el servidor.");
    EXPECT_EQ (plugin ("Kalbrin Pro").status, "Instalada 1.0.50");
    EXPECT_EQ (plugin ("Kalbrin Pro").badge, utf8 ("VERSIÓN DISPONIBLE SIN CONSULTAR"));
    EXPECT_TRUE (plugin ("Kalbrin Pro").detail.isEmpty()) << "included all the same";
}

TEST_F (ClubPage, RefusedSessionOnEitherRequestSignsOutAndSaysSo)
{
    for (const auto* refusedPath : { "/club", "/library" })
    {
        SCOPED_TRACE (refusedPath);
        chooseMembership ("active");
        signIn();
        backend.script (refusedPath, TestReply().withStatus (401).withMessage (utf8 ("Sesión caducada.")).once());

        openClub();

        EXPECT_FALSE (probe.signedIn());
        EXPECT_EQ (status(), utf8 ("Sesión caducada."));
        EXPECT_EQ (subscription().status, utf8 ("Inicia sesión para consultar Club"));
        EXPECT_FALSE (teaser().actionButton.isVisible());
    }
}

TEST_F (ClubPage, MembershipRecordKeepsTheMembershipReplyWhateverTheLibrarySays)
{
    const struct
    {
        int libraryStatus;
        bool signedIn;
        const char* message;
    } cases[] = {
        { 500, true, "Estado Club consultado en el servidor." },
        { 401, false, "Sesión caducada." },
    };

    chooseMembership ("active");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.libraryStatus);
        if (! probe.signedIn())
            signIn();
        backend.script ("/library", TestReply().withStatus (c.libraryStatus).withMessage (utf8 ("Sesión caducada.")).once());

        const auto record = clubStatusTask (0, *probe.apiClient());

        EXPECT_EQ (record.httpStatus, 200);
        EXPECT_EQ (record.json["state"].toString(), "active");
        EXPECT_TRUE (record.error.isEmpty());
        EXPECT_EQ (record.club["state"].toString(), "active");
        EXPECT_EQ (record.signedIn, c.signedIn);
        EXPECT_EQ (record.message, utf8 (c.message));
    }
}

TEST_F (ClubPage, TextsKeepTheLanguageTheCheckStartedIn)
{
    chooseMembership ("active");
    signIn();
    // Sent synchronously, so the language has changed before the check starts on the next line.
    probe.languageBox().setSelectedId (3, juce::sendNotificationSync);   // Deutsch

    probe.clubButton().onClick();
    EXPECT_EQ (status(), utf8 ("Tolvak Club wird geprüft..."));
    // From here the two differ: the check's closing message stays German, while the rebuilt rows
    // are French.
    probe.languageBox().setSelectedId (4, juce::sendNotificationSync);   // Français, while it runs
    ASSERT_TRUE (waitUntilIdle());

    EXPECT_EQ (status(), utf8 ("Club-Status beim Server geprüft."));
    EXPECT_EQ (subscription().title, "Ton abonnement") << "the page follows the window's language";
    EXPECT_EQ (plans().clubPrice, utf8 ("9,99 €/mois · TVA incluse"));
    EXPECT_EQ (plugin ("KRD Lumbra").actionButton.getButtonText(), utf8 ("TÉLÉCHARGER ET INSTALLER"));
}

TEST_F (ClubPage, ContentIsAtLeastAsHighAsTheViewport)
{
    signIn();
    openClub();
    // Rows, content and the bottom of the last card all give 2196, so the rows are stacked without
    // gaps or space below.
    EXPECT_EQ (rowsHeight(), 2196);
    EXPECT_EQ (probe.pageContent().getHeight(), 2196);
    EXPECT_EQ (probe.cards().back()->getBottom(), 2196);

    // 2600 makes the viewport higher than the 2196 of the rows, so the content has to grow to the
    // viewport's height instead of ending with the last row.
    component.setSize (1160, 2600);
    probe.rebuildPage();
    EXPECT_GT (probe.viewport().getHeight(), 2196);
    EXPECT_EQ (probe.pageContent().getHeight(), probe.viewport().getHeight());
}

} // namespace
} // namespace krd::test
