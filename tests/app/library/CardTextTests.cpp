/*
 * Checks the words a library card shows for each product situation, in Spanish and in English:
 * badge, account line, status with its colour, and the line of installations. A table of
 * situations is run through the page: every case sets the sign-in and membership state, lists its
 * products, and then reads the finished card. Further tests cover the installed line and a
 * membership confirmation that has grown too old. The probe keeps its state between cases, so each
 * case has to set whatever it depends on.
 */
#include "app/club/ClubAccess.h"
#include "app/look/Palette.h"
#include "tests/app/library/LibraryPageFixture.h"
#include "tests/app/library/Situations.h"

namespace krd::test
{
namespace
{
struct Pair
{
    const char* es;
    const char* en;
};

struct TextCase
{
    const char* label;
    std::vector<ProductRecord> products;
    // It also picks the membership entry when inClub is set, and decides which side of the free
    // filter the page shows.
    const char* slug;       // the card looked at
    bool signedIn;
    bool inClub;            // a fresh membership includes the slug
    Pair badge;
    Pair accountLine;
    Pair status;
    juce::Colour statusColour;
};

// Expected when no installation counts for the product, whatever versions the server offers.
const Pair notInstalled { "NO INSTALADO", "NOT INSTALLED" };
// Expected when an installation has a blank version and no other installation is known to be
// outdated.
const Pair versionUnknown { "VERSIÓN INSTALADA DESCONOCIDA", "INSTALLED VERSION UNKNOWN" };
// Expected when something is installed but there is no usable available version to compare it
// with.
const Pair availableMissing { "INSTALADO · VERSIÓN DISPONIBLE SIN CONSULTAR", "INSTALLED · AVAILABLE VERSION NOT RECEIVED" };
// One outdated installation is enough for this status, even next to another whose version is
// unknown.
const Pair updateAvailable { "ACTUALIZACIÓN DISPONIBLE", "UPDATE AVAILABLE" };
const Pair upToDate { "AL DÍA", "UP TO DATE" };
// Used for ordinary full products that are bought, and for those seen while signed out, where
// ownership can't be told.
const Pair noLine { "", "" };
const Pair noPurchase { "Sin compra asociada", "No associated purchase" };
const Pair inClubLine { "Incluido en Club", "Included in Club" };

// The order of the rows carries no meaning. The order of products within a row can, as in the case
// with two X Pro records, where the first one decides.
std::vector<TextCase> textCases()
{
    // Owning this product is what grants the companion FX Pro, so the companion cases list this
    // record beside it.
    const auto xProOwner = ProductBuilder (nembraXPro()).server (boughtAndReady);
    const char* const fx = "tolvak-nembra-fx-pro";
    const char* const x = "tolvak-nembra-x-pro";

    // Read together, the rows fix which fact wins. Free products stay GRATIS inside the
    // membership. For ordinary full products a purchase beats the membership, and the membership
    // beats PRO, but it counts only while signed in. For the companion, an X Pro purchase beats
    // the membership, and a purchase recorded on the companion itself still gives PRO. An APP
    // installation alone leaves the companion at "not installed". The pending profile line for an
    // unknown full product gives way to the ordinary account line once the product is installed or
    // bought.
    return {
        { "free product", { ossaly() }, "krd-ossaly", true, false,
          { "GRATIS", "FREE" }, { "Gratuito.", "Free." }, notInstalled, palette::muted },
        { "free product in the membership", { ossaly() }, "krd-ossaly", true, true,
          { "GRATIS", "FREE" }, { "Gratuito.", "Free." }, notInstalled, palette::muted },
        { "demo product", { kalbrinDemo() }, "kalbrin-demo", true, false,
          { "DEMO", "DEMO" }, { "Uso gratuito o de evaluación.", "Free or evaluation use." }, notInstalled, palette::muted },
        { "product of another kind", { ProductBuilder ("pack", "Pack", "bundle") }, "pack", true, false,
          { "PRO", "PRO" }, { "Uso gratuito o de evaluación.", "Free or evaluation use." }, notInstalled, palette::muted },
        { "full, not bought", { kalbrin().server (notBought) }, "kalbrin", true, false,
          { "PRO", "PRO" }, noPurchase, notInstalled, palette::muted },
        { "full, signed out", { kalbrin() }, "kalbrin", false, false,
          { "PRO", "PRO" }, noLine, notInstalled, palette::muted },
        { "full, bought, older installed", { kalbrin().server (boughtAt120).installed ("VST3", "1.0.0") }, "kalbrin", true, false,
          { "COMPRA", "OWNED" }, noLine, updateAvailable, palette::negative },
        { "full, bought, same installed", { kalbrin().server (boughtAt120).installed ("VST3", "1.2.0") }, "kalbrin", true, false,
          { "COMPRA", "OWNED" }, noLine, upToDate, palette::positive },
        { "installed version unknown", { kalbrin().server (boughtAt120).installed ("VST3", "") }, "kalbrin", true, false,
          { "COMPRA", "OWNED" }, noLine, versionUnknown, palette::muted },
        { "one outdated among unknown", { kalbrin().server (boughtAt120).installed ("VST3", "").installed ("APP", "1.1.0") },
          "kalbrin", true, false, { "COMPRA", "OWNED" }, noLine, updateAvailable, palette::negative },
        { "available version not a version", { kalbrin().server (boughtAtV2).installed ("VST3", "2.0.0") }, "kalbrin", true, false,
          { "COMPRA", "OWNED" }, noLine, availableMissing, palette::muted },
        { "in the membership, not bought", { kalbrin().server (notBought) }, "kalbrin", true, true,
          { "CLUB", "CLUB" }, inClubLine, notInstalled, palette::muted },
        { "in the membership and bought", { kalbrin().server (boughtAndReady) }, "kalbrin", true, true,
          { "COMPRA", "OWNED" }, noLine, notInstalled, palette::muted },
        { "membership listed but signed out", { kalbrin() }, "kalbrin", false, true,
          { "PRO", "PRO" }, noLine, notInstalled, palette::muted },
        { "companion, X Pro bought", { xProOwner, nembraFxPro() }, fx, true, false,
          { "X PRO", "X PRO" }, { "Incluido con Nembra X Pro", "Included with Nembra X Pro" }, notInstalled, palette::muted },
        { "companion, X Pro bought and in the membership", { xProOwner, nembraFxPro() }, fx, true, true,
          { "X PRO", "X PRO" }, { "Incluido con Nembra X Pro", "Included with Nembra X Pro" }, notInstalled, palette::muted },
        { "companion in the membership", { nembraXPro().server (notBought), nembraFxPro() }, fx, true, true,
          { "CLUB", "CLUB" }, inClubLine, notInstalled, palette::muted },
        { "companion alone", { nembraXPro().server (notBought), nembraFxPro() }, fx, true, false,
          { "PRO", "PRO" }, { "Incluido al comprar Nembra X Pro o con Club", "Included with Nembra X Pro purchase or Club" },
          notInstalled, palette::muted },
        { "companion bought itself", { nembraFxPro().server (boughtAndReady) }, fx, true, false,
          { "PRO", "PRO" }, { "Incluido al comprar Nembra X Pro o con Club", "Included with Nembra X Pro purchase or Club" },
          notInstalled, palette::muted },
        { "companion judged by the first X Pro record",
          { nembraXPro().server (notBought), ProductBuilder (nembraXPro()).server (boughtAndReady), nembraFxPro() }, fx, true, false,
          { "PRO", "PRO" }, { "Incluido al comprar Nembra X Pro o con Club", "Included with Nembra X Pro purchase or Club" },
          notInstalled, palette::muted },
        { "companion with only its application",
          { xProOwner, nembraFxPro().server (R"({"current_version": "3.0.18"})").installed ("APP", "3.0.18") }, fx, true, false,
          { "X PRO", "X PRO" }, { "Incluido con Nembra X Pro", "Included with Nembra X Pro" }, notInstalled, palette::muted },
        { "X Pro bought", { xProOwner }, x, true, false,
          { "COMPRA", "OWNED" }, { "Incluye Nembra FX Pro", "Includes Nembra FX Pro" }, notInstalled, palette::muted },
        { "X Pro not bought", { nembraXPro().server (notBought) }, x, true, false,
          { "PRO", "PRO" }, { "Sin compra asociada · Incluye Nembra FX Pro", "No associated purchase · Includes Nembra FX Pro" },
          notInstalled, palette::muted },
        { "X Pro signed out", { nembraXPro() }, x, false, false,
          { "PRO", "PRO" }, { "Incluye Nembra FX Pro", "Includes Nembra FX Pro" }, notInstalled, palette::muted },
        { "X Pro in the membership, not bought", { nembraXPro().server (notBought) }, x, true, true,
          { "CLUB", "CLUB" }, { "Incluido en Club · Incluye Nembra FX Pro", "Included in Club · Includes Nembra FX Pro" },
          notInstalled, palette::muted },
        { "server product unknown here", { ProductBuilder ("newcomer", "Newcomer", "full").withoutBoxImage().server (notBought) },
          "newcomer", true, false, { "PRO", "PRO" },
          { "Producto del servidor · Ficha local pendiente", "Server catalog product · Local profile pending" },
          notInstalled, palette::muted },
        { "server product unknown here, installed",
          { ProductBuilder ("newcomer", "Newcomer", "full").withoutBoxImage().server (notBought).installed ("VST3", "1.0") },
          "newcomer", true, false, { "PRO", "PRO" }, noPurchase, availableMissing, palette::muted },
        { "server product unknown here, bought",
          { ProductBuilder ("newcomer", "Newcomer", "full").withoutBoxImage().server (boughtAndReady) },
          "newcomer", true, false, { "COMPRA", "OWNED" }, noLine, notInstalled, palette::muted },
        { "free product unknown here", { ProductBuilder ("gift", "Gift", "free").withoutBoxImage() }, "gift", true, false,
          { "GRATIS", "FREE" }, { "Gratuito.", "Free." }, notInstalled, palette::muted },
    };
}

TEST_F (LibraryPage, CardTextsFollowTheProductSituation)
{
    for (const auto& c : textCases())
    {
        probe.signedIn() = c.signedIn;
        // Membership left over from the previous case would change this one's badge and account
        // line, so it is cleared before joinClub may set it again.
        probe.clubState() = juce::var();
        probe.clubCheckedAt() = 0;
        if (c.inClub)
            joinClub ({ c.slug });

        // Both languages run on the same state, so a difference between the passes can come only
        // from the language.
        for (const auto spanish : { true, false })
        {
            SCOPED_TRACE (juce::String (c.label) + (spanish ? " (es)" : " (en)"));
            probe.isSpanish() = spanish;
            // The language must be set before this call, because the texts are written while the
            // page is rebuilt.
            showPageOf (c.slug, c.products);

            const auto* card = findCard (c.slug);
            // The fields below are read through this pointer, so a missing card ends the whole
            // test here, including the cases still to come.
            ASSERT_NE (card, nullptr);
            EXPECT_EQ (card->badge, utf8 (spanish ? c.badge.es : c.badge.en));
            EXPECT_EQ (card->accountLine, utf8 (spanish ? c.accountLine.es : c.accountLine.en));
            EXPECT_EQ (card->statusText, utf8 (spanish ? c.status.es : c.status.en));
            EXPECT_EQ (card->statusColour, c.statusColour);
        }
    }
}

// The line joins the installations with a dot, then adds the available version after a bar.
// Without a usable version that last part is left out, bar included.
TEST_F (LibraryPage, InstalledLineListsInstallationsAndTheAvailableVersion)
{
    struct Case
    {
        const char* label;
        ProductRecord product;
        const char* es;
        const char* en;
    };

    // Three version rules show up in the expected texts. Blanks around a version are dropped, so "
    // 2.1 " reads 2.1. The Windows version goes before the general one, and when it is present but
    // unreadable, as with "soon", there is no fall back to 2.0.0. A version of five parts, such as
    // 1.2.3.4.5, is treated as no version.
    const Case cases[] = {
        { "two installations and a version",
          kalbrin().server (R"({"current_version": "3.0.18"})").installed ("VST3", "3.0.17").installed ("APP", ""),
          "VST3 3.0.17   ·   APP versión desconocida   |   Disponible 3.0.18",
          "VST3 3.0.17   ·   APP unknown version   |   Available 3.0.18" },
        { "nothing installed, nothing known", kalbrin(), "Sin instalación detectada", "Not installed" },
        { "nothing installed, a version known", kalbrin().server (R"({"current_version": " 2.1 "})"),
          "Sin instalación detectada   |   Disponible 2.1", "Not installed   |   Available 2.1" },
        { "platform version first",
          kalbrin().server (R"({"current_version_windows": "2.0.1", "current_version": "2.0.0"})"),
          "Sin instalación detectada   |   Disponible 2.0.1", "Not installed   |   Available 2.0.1" },
        { "platform version present but not a version",
          kalbrin().server (R"({"current_version_windows": "soon", "current_version": "2.0.0"})"),
          "Sin instalación detectada", "Not installed" },
        { "five parts are no version", kalbrin().server (R"({"current_version": "1.2.3.4.5"})").installed ("VST3", "1.2.3"),
          "VST3 1.2.3", "VST3 1.2.3" },
    };

    for (const auto& c : cases)
    {
        for (const auto spanish : { true, false })
        {
            SCOPED_TRACE (c.label);
            probe.isSpanish() = spanish;
            show ({ c.product });
            // card (0) stands for the product only if it is the single card on the page, so the
            // count is checked first.
            ASSERT_EQ (probe.cards().size(), 1u);
            EXPECT_EQ (card (0).installedLine, utf8 (spanish ? c.es : c.en));
        }
    }
}

// Only the age of the confirmation changes here. The membership itself still says active and paid,
// so the switch from installing to buying can come from nothing else.
TEST_F (LibraryPage, StaleMembershipConfirmationFallsBackToTheShop)
{
    joinClub ({ "kalbrin" });
    show ({ kalbrin().server (notBought) });
    ASSERT_EQ (card (0).badge, "CLUB");
    EXPECT_TRUE (card (0).installButton.isVisible());
    EXPECT_FALSE (card (0).buyButton.isVisible());

    // joinClub stamped the confirmation with the current time. Taking off the full lifetime makes
    // its age at least that lifetime, so this also tests that an age right at the limit is no
    // longer fresh.
    probe.clubCheckedAt() -= clubConfirmationLifetime;
    // Changing the probe's state doesn't touch cards already built; the rebuild applies it. The
    // cards are fetched again through card (0) afterwards instead of being held across the
    // rebuild.
    probe.rebuildPage();

    EXPECT_EQ (card (0).badge, "PRO");
    EXPECT_EQ (card (0).accountLine, "Sin compra asociada");
    EXPECT_FALSE (card (0).installButton.isVisible());
    EXPECT_TRUE (card (0).buyButton.isVisible());
    EXPECT_TRUE (card (0).demoButton.isVisible());
}

} // namespace
} // namespace krd::test
