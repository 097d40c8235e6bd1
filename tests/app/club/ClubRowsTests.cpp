#include "app/club/ClubCard.h"
#include "app/club/ClubPage.h"
#include "app/club/ClubPlans.h"
#include "app/club/ClubTexts.h"
#include "app/look/Palette.h"
#include "services/catalogue/BuildSettings.h"
#include "services/catalogue/ProductInfo.h"

#include <gtest/gtest.h>

namespace krd
{
namespace
{

constexpr juce::int64 fifthOfMarch2027 = 1'804'248'000;  // noon UTC: the same date in every time zone

// juce::String takes a plain char literal as ASCII, so expected texts with accents, "€" or "·"
// must pass through here.
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

juce::var json (const char* text)
{
    return juce::JSON::parse (juce::String::fromUTF8 (text));
}

// ADD_FAILURE marks the test as failed but lets it go on, since the fatal gtest macros cannot be
// used in a function that returns a value. An unknown slug therefore yields an empty ProductInfo.
ProductInfo catalogueEntry (const juce::String& slug)
{
    for (const auto& entry : loadEmbeddedCatalogue())
        if (entry.slug == slug)
            return entry;

    ADD_FAILURE() << "no catalogue entry " << slug;
    return {};
}

// One entry of the window's product list: the catalogue data, the server's reply for it and the
// copies found on disk. Leaving out `installed` stands for a product that is not installed.
ProductRecord record (const juce::String& slug, const char* server, std::vector<InstalledItem> installed = {})
{
    return { catalogueEntry (slug), json (server), std::move (installed) };
}

// The version is part of the path, so bundles of different versions are also different files,
// while two of the same version share one path.
InstalledItem bundle (const char* version)
{
    return { "VST3", version, juce::File ("/VST3/" + juce::String (version) + ".vst3") };
}

InstalledItem application (const char* version)
{
    return { "APP", version, juce::File ("/Programs/app.exe") };
}

// What the page's buttons asked for.
struct Clicks
{
    int accountPageOpened = 0;
    int clubPlusOpened = 0;
    // Position 0 is a valid product, so -1 stands for no click.
    int installedPosition = -1;
    juce::StringArray releaseNotes;  // name, version, notes
};

// Builds the rows of one page from a state and a catalogue, recording the clicks.
class ClubRows : public ::testing::Test
{
protected:
    // Index 0 gives the Spanish texts, 1 the English and 2 the German ones; the second value is
    // set for index 0 alone. `busy` starts false, and tests that need it set it afterwards.
    ClubPageState state (bool signedIn, bool fresh, const char* club, int index = 0) const
    {
        return { index, index == 0, signedIn, false, fresh, json (club) };
    }

    // Replaces the rows, so a card reference taken before a call must not be used after it.
    // `clicks` is not reset and adds up over several builds of one test. Without a catalogue
    // argument the embedded one is used, which ties the expected rows to its contents.
    void build (const ClubPageState& page, const std::vector<ProductRecord>& products = {},
                const std::vector<ProductInfo>& catalogue = loadEmbeddedCatalogue())
    {
        // The callbacks go in by position: account page, release notes, installation, PLUS
        // library. They capture `this`, which holds because the rows are members of the same
        // fixture.
        rows = makeClubRows (catalogue, products, page, {
            [this] { ++clicks.accountPageOpened; },
            [this] (const juce::String& name, const juce::String& version, const juce::String& notes)
            {
                clicks.releaseNotes = { name, version, notes };
            },
            [this] (int position) { clicks.installedPosition = position; },
            [this] { ++clicks.clubPlusOpened; }
        });
    }

    ClubCard& card (size_t row)
    {
        // at() throws for a row that does not exist, so a stack that is too short fails the test
        // instead of reading past its end.
        auto* found = dynamic_cast<ClubCard*> (rows.at (row).card.get());
        EXPECT_NE (found, nullptr) << "row " << row << " is not a ClubCard";
        return *found;
    }

    // The fixed places in the stack: subscription first, plans second, the heading of the plug-ins
    // third and the teaser last. The teaser is counted from the end because the number of plug-in
    // rows varies with the catalogue.
    ClubCard& subscription() { return card (0); }
    ClubPlans& plans()       { return *dynamic_cast<ClubPlans*> (rows.at (1).card.get()); }
    ClubCard& teaser()       { return card (rows.size() - 1); }

    ClubCard& plugin (const juce::String& name)
    {
        // Plug-ins start at row 3 and stop before the teaser. Writing `row + 1 < size` avoids
        // `size - 1`, which would wrap to a huge unsigned number for an empty stack.
        for (size_t row = 3; row + 1 < rows.size(); ++row)
            if (card (row).title == name)
                return card (row);

        // After the failure is noted, card 0 is returned just to have a reference; the checks that
        // follow then compare the wrong card and may fail as well.
        ADD_FAILURE() << "no plug-in row " << name;
        return card (0);
    }

    std::vector<int> heights() const
    {
        std::vector<int> result;
        for (const auto& row : rows)
            result.push_back (row.height);
        return result;
    }

    std::vector<ClubRow> rows;
    Clicks clicks;
};

TEST_F (ClubRows, StackTheFixedRowsAroundOneRowPerMembershipPlugin)
{
    // Signed out and without any product records, the plug-in rows still appear: they come from
    // the catalogue, not from the user's library.
    build (state (false, false, "{}"));

    // Three fixed rows, nine plug-ins of 178 each and the teaser. A new eligible product in the
    // embedded catalogue changes this list and the titles below.
    const std::vector<int> expected { 156, 158, 140, 178, 178, 178, 178, 178, 178, 178, 178, 178, 140 };
    EXPECT_EQ (heights(), expected);

    juce::StringArray titles;
    for (size_t row = 3; row + 1 < rows.size(); ++row)
        titles.add (card (row).title);

    EXPECT_EQ (titles.joinIntoString (", "), "Nembra X Pro, Kalbrin Pro, KRD Rondel, KRD Kestrin, KRD Valdor, "
                                             "KRD Lumbra, KRD Grivel, Tolvak Torvine, Nembra FX Pro")
        << "full products in catalogue order, without the effects bundle";

    EXPECT_EQ (card (2).title, "Plugins incluidos");
    EXPECT_EQ (card (2).status, "Plugins actuales y futuros elegibles");
}

TEST_F (ClubRows, CatalogueWithoutMembershipPluginsGetsTheNoPluginsRow)
{
    // None of these three entries earns a plug-in row, so a single row of height 105 takes their
    // place between the heading and the teaser.
    build (state (true, false, "{}"), {}, { catalogueEntry ("tolvak-krd-bundle"), catalogueEntry ("krd-ossaly"),
                                            catalogueEntry ("kalbrin-pro-demo") });

    const std::vector<int> expected { 156, 158, 140, 105, 140 };
    EXPECT_EQ (heights(), expected);
    EXPECT_EQ (card (3).title, utf8 ("El servidor no confirma plugins de suscripción."));
    EXPECT_FALSE (card (3).actionButton.isVisible());
}

TEST_F (ClubRows, SubscriptionCardTellsTheStateAndItsDates)
{
    // juce::Time counts milliseconds, hence the factor 1000. The assertion pins the result to a
    // written-out date first, so the table below cannot agree with a wrongly formatted one.
    const auto date = juce::Time (fifthOfMarch2027 * 1000).formatted ("%d/%m/%Y");
    ASSERT_EQ (date, "05/03/2027");

    const auto paid = juce::String (fifthOfMarch2027);
    // Puts the number in place of the word PAID, so that the replies and the expected dates come
    // from the same constant.
    const auto withPaid = [&paid] (const char* body) { return juce::String (body).replace ("PAID", paid); };

    // The rows show which fact wins. Being signed out hides even an active reply, and an
    // `available` that is false or 0 hides the state. Without confirmation an active membership
    // reads as no subscription, and a pending cancellation loses its date. An expired one names
    // its end only when `paid_through` is above 0. A state the page does not know, such as
    // "trial", counts as no subscription, and a missing `plan` shows as plain Club.
    const struct
    {
        const char* label;
        bool signedIn;
        bool fresh;
        juce::String club;
        const char* status;
        juce::String detail;
    } cases[] = {
        { "signed out", false, false, withPaid (R"({"available": true, "state": "active", "paid_through": PAID})"),
          "Inicia sesión para consultar Club", {} },
        { "no reply", true, false, "null", "Servicio temporalmente no disponible", {} },
        { "service unavailable", true, false, withPaid (R"({"available": false, "state": "active", "paid_through": PAID})"),
          "Servicio temporalmente no disponible", {} },
        { "available as 0", true, false, R"({"available": 0, "state": "expired"})", "Servicio temporalmente no disponible", {} },
        { "state unavailable", true, false, R"({"available": true, "state": "unavailable"})",
          "Servicio temporalmente no disponible", {} },
        { "Club PLUS, confirmed", true, true,
          withPaid (R"({"available": true, "state": "active", "plan": "plus", "paid_through": PAID})"),
          "Club PLUS", "Periodo pagado hasta " + date },
        { "Club, confirmed", true, true, withPaid (R"({"available": true, "state": "active", "plan": "club", "paid_through": PAID})"),
          "Club", "Periodo pagado hasta " + date },
        { "cancellation pending, confirmed", true, true,
          withPaid (R"({"available": true, "state": "pending_cancel", "paid_through": PAID})"),
          "Club", utf8 ("Cancelación programada · Hasta ") + date },
        { "cancellation pending, lapsed", true, false,
          withPaid (R"({"available": true, "state": "pending_cancel", "paid_through": PAID})"),
          "Cancelación programada", {} },
        { "active, lapsed", true, false, withPaid (R"({"available": true, "state": "active", "paid_through": PAID})"),
          "Sin suscripción", {} },
        { "expired, never paid", true, false, R"({"available": true, "state": "expired", "paid_through": 0})",
          "Caducada", {} },
        { "expired", true, false, withPaid (R"({"available": true, "state": "expired", "paid_through": PAID})"),
          "Caducada", utf8 ("El periodo pagado terminó el ") + date },
        { "suspended", true, false, withPaid (R"({"available": true, "state": "suspended", "paid_through": PAID})"),
          "Suspendida por impago", {} },
        { "another state", true, false, R"({"available": true, "state": "trial"})", "Sin suscripción", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // Filled in directly, because the replies are juce::String here while state() takes a char
        // pointer.
        build ({ 0, true, c.signedIn, false, c.fresh, juce::JSON::parse (c.club) });

        EXPECT_EQ (subscription().title, utf8 ("Tu suscripción"));
        EXPECT_EQ (subscription().status, utf8 (c.status));
        EXPECT_EQ (subscription().detail, c.detail);
        // The manage button is offered in every state, signed out included; only a running task
        // disables it, as the next test shows.
        EXPECT_TRUE (subscription().manageButton.isVisible());
        EXPECT_TRUE (subscription().manageButton.isEnabled());
        EXPECT_EQ (subscription().manageButton.getButtonText(), utf8 ("GESTIONAR SUSCRIPCIÓN"));
        EXPECT_FALSE (subscription().actionButton.isVisible());
    }
}

TEST_F (ClubRows, PaidPeriodsFarAheadStillShowTheirDate)
{
    // A membership for life comes as a far-future time; the local zone may move it to a neighbouring day.
    const struct
    {
        const char* paidThrough;
        juce::StringArray dates;
    } cases[] = {
        { "253402300799", { "31/12/9999", "01/01/10000" } },
        { "253402300800", { "01/01/10000", "31/12/9999" } },
        { "9223372036854775807", { "04/12/292277026596", "05/12/292277026596" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.paidThrough);
        build (state (true, true, (juce::String (R"({"available": true, "state": "active", "paid_through": )") + c.paidThrough + "}")
                                       .toRawUTF8()));

        const auto detail = subscription().detail;
        EXPECT_TRUE (detail.startsWith ("Periodo pagado hasta ")) << detail;
        EXPECT_TRUE (c.dates.contains (detail.fromFirstOccurrenceOf ("hasta ", false, false))) << detail;
    }
}

TEST_F (ClubRows, ManageButtonOpensTheAccountPageAndWaitsForATask)
{
    auto page = state (true, false, "{}");
    page.busy = true;
    build (page);
    EXPECT_FALSE (subscription().manageButton.isEnabled());

    build (state (true, false, "{}"));
    // Calls the handler directly, so no message loop is needed and the counter has changed by the
    // next line.
    subscription().manageButton.onClick();
    EXPECT_EQ (clicks.accountPageOpened, 1);

    // `false` leaves the query parameters out of the text that is compared.
    EXPECT_EQ (accountPageUrl().toString (false), "https://" + buildSettings::shopHost() + "/tienda/my-account/");
}

TEST_F (ClubRows, PlansShowOnlyWholeMonthlyEuroPricesWithTheTaxIncluded)
{
    const auto unavailable = utf8 ("Precio disponible en la tienda");
    // The expected texts use the Spanish form: decimal comma, amount before the sign, then the tax
    // note.
    const auto taxed = [] (const char* price) { return utf8 (price) + utf8 (" · IVA incluido"); };

    // `price_minor` counts cents, so 999 reads as 9,99. An offer counts only as a whole: a wrong
    // type, currency, interval or tax flag drops it, and the plan falls back to the shop text.
    // 4294967296 is 2^32, which would turn into 0 if it were cut to 32 bits. In "later plan wins"
    // 899 replaces 999, while the offer of 799 in dollars is dropped without erasing the 899
    // before it.
    const struct
    {
        const char* label;
        const char* plans;
        juce::String club;
        juce::String plus;
    } cases[] = {
        { "both plans",
          R"([{"plan": "club", "price_minor": 999, "currency": "EUR", "interval": "month", "tax_included": true},
              {"plan": "plus", "price_minor": 1499, "currency": "EUR", "interval": "month", "tax_included": true}])",
          taxed ("9,99 €/mes"), taxed ("14,99 €/mes") },
        { "tax given as 1", R"([{"plan": "club", "price_minor": 999, "currency": "EUR", "interval": "month", "tax_included": 1}])",
          unavailable, unavailable },
        { "tax given as text", R"([{"plan": "club", "price_minor": 999, "currency": "EUR", "interval": "month", "tax_included": "true"}])",
          unavailable, unavailable },
        { "tax not included", R"([{"plan": "club", "price_minor": 999, "currency": "EUR", "interval": "month", "tax_included": false}])",
          unavailable, unavailable },
        { "tax missing", R"([{"plan": "club", "price_minor": 999, "currency": "EUR", "interval": "month"}])",
          unavailable, unavailable },
        { "price in units", R"([{"plan": "club", "price_minor": 9.99, "currency": "EUR", "interval": "month", "tax_included": true}])",
          unavailable, unavailable },
        { "price as text", R"([{"plan": "club", "price_minor": "999", "currency": "EUR", "interval": "month", "tax_included": true}])",
          unavailable, unavailable },
        { "free", R"([{"plan": "club", "price_minor": 0, "currency": "EUR", "interval": "month", "tax_included": true}])",
          unavailable, unavailable },
        { "beyond an int", R"([{"plan": "club", "price_minor": 4294967296, "currency": "EUR", "interval": "month", "tax_included": true}])",
          unavailable, unavailable },
        { "dollars", R"([{"plan": "plus", "price_minor": 1599, "currency": "USD", "interval": "month", "tax_included": true}])",
          unavailable, unavailable },
        { "yearly", R"([{"plan": "plus", "price_minor": 14999, "currency": "EUR", "interval": "year", "tax_included": true}])",
          unavailable, unavailable },
        { "another plan", R"([{"plan": "gold", "price_minor": 999, "currency": "EUR", "interval": "month", "tax_included": true}])",
          unavailable, unavailable },
        { "later plan wins",
          R"([{"plan": "club", "price_minor": 999, "currency": "EUR", "interval": "month", "tax_included": true},
              {"plan": "club", "price_minor": 899, "currency": "EUR", "interval": "month", "tax_included": true},
              {"plan": "club", "price_minor": 799, "currency": "USD", "interval": "month", "tax_included": true}])",
          taxed ("8,99 €/mes"), unavailable },
        { "not a list", R"({"plan": "club", "price_minor": 999})", unavailable, unavailable },
        { "odd elements", R"([null, 3, "club", []])", unavailable, unavailable },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // The joined text is a temporary that lives until the end of the statement, long enough
        // for state() to parse it from the raw pointer.
        build (state (false, false, (juce::String (R"({"plans": )") + juce::String::fromUTF8 (c.plans) + "}").toRawUTF8()));

        EXPECT_EQ (plans().clubPrice, c.club);
        EXPECT_EQ (plans().plusPrice, c.plus);
        // The names and the note do not depend on the reply; they must be there even when no price
        // could be read.
        EXPECT_EQ (plans().clubName, "Club");
        EXPECT_EQ (plans().plusName, "Club PLUS");
        EXPECT_EQ (plans().priceNote, utf8 ("El precio informado no demuestra una suscripción activa."));
    }

    // The same offer in English puts the sign first and uses a decimal point. The plus plan has no
    // offer here, so its fallback text is checked in English too.
    build (state (false, false, R"({"plans": [{"plan": "club", "price_minor": 999, "currency": "EUR", "interval": "month", "tax_included": true}]})", 1));
    EXPECT_EQ (plans().clubPrice, utf8 ("€9.99/month · VAT included"));
    EXPECT_EQ (plans().plusPrice, "Price available in the shop");
}

// A confirmed plan that lists three products. "tolvak-krd-valdor" is missing from the list on
// purpose of the tests below: the case "not in the plan" needs a product the membership does not
// include.
constexpr const char* includesEverything =
    R"({"available": true, "state": "active", "paid_through": 4000000000,
        "products": ["kalbrin_pro", "tolvak-nembra-fx-pro", "tolvak-krd-lumbra"]})";

TEST_F (ClubRows, PluginRowTellsItsInstalledAndAvailableVersions)
{
    const auto update = utf8 ("ACTUALIZACIÓN DISPONIBLE");
    const auto upToDate = utf8 ("AL DÍA");
    const auto unknown = utf8 ("VERSIÓN DESCONOCIDA");
    const auto notReceived = utf8 ("VERSIÓN DISPONIBLE SIN CONSULTAR");

    // Versions are listed newest first, compared as numbers (1.10.0 before 1.2.0), and duplicates
    // are shown once. One older copy is enough for the update badge, and it also outranks a copy
    // of unknown version. An installed version above the offered one counts as up to date.
    // `current_version_windows` goes before `current_version`, and an unusable text such as "v2"
    // is treated as if nothing were offered. For the effect, the application does not count as an
    // installed plug-in and gets a footnote when it is older; for the other product it counts.
    const struct
    {
        const char* label;
        ProductRecord product;
        juce::String status;
        juce::String badge;
        juce::Colour badgeColour;
        const char* button;
        juce::String footnote;
    } cases[] = {
        { "two bundles, one older", record ("kalbrin_pro", R"({"current_version": "1.10.0"})", { bundle ("1.2.0"), bundle ("1.10.0") }),
          utf8 ("Instalada 1.10.0 / 1.2.0  ·  Disponible 1.10.0"), update, palette::negative, "ACTUALIZAR", {} },
        { "the same version twice", record ("kalbrin_pro", R"({"current_version": "1.2.0"})", { bundle ("1.2.0"), bundle ("1.2.0") }),
          utf8 ("Instalada 1.2.0  ·  Disponible 1.2.0"), upToDate, palette::positive, "REINSTALAR", {} },
        { "installed newer than offered", record ("kalbrin_pro", R"({"current_version": "1.0.0"})", { bundle ("1.2.0") }),
          utf8 ("Instalada 1.2.0  ·  Disponible 1.0.0"), upToDate, palette::positive, "REINSTALAR", {} },
        { "version unknown", record ("kalbrin_pro", R"({"current_version": "1.2.0"})", { bundle ("") }),
          utf8 ("Instalada VERSIÓN DESCONOCIDA  ·  Disponible 1.2.0"), unknown, palette::accent, "REINSTALAR", {} },
        { "one version unknown, one older", record ("kalbrin_pro", R"({"current_version": "1.2.0"})", { bundle (""), bundle ("1.1.0") }),
          utf8 ("Instalada 1.1.0  ·  Disponible 1.2.0"), update, palette::negative, "ACTUALIZAR", {} },
        { "nothing offered", record ("kalbrin_pro", "{}", { bundle ("1.2.0") }),
          "Instalada 1.2.0", notReceived, palette::accent, "REINSTALAR", {} },
        { "platform version first", record ("kalbrin_pro", R"({"current_version": "1.2.0", "current_version_windows": "1.3.0"})", { bundle ("1.2.0") }),
          utf8 ("Instalada 1.2.0  ·  Disponible 1.3.0"), update, palette::negative, "ACTUALIZAR", {} },
        { "unusable version offered", record ("kalbrin_pro", R"({"current_version": "v2"})", { bundle ("1.2.0") }),
          "Instalada 1.2.0", notReceived, palette::accent, "REINSTALAR", {} },
        { "not installed", record ("kalbrin_pro", R"({"current_version": "1.2.0"})"),
          "Disponible 1.2.0", "SIN INSTALAR", palette::accent, "DESCARGAR E INSTALAR", {} },
        { "not installed, nothing offered", record ("kalbrin_pro", "{}"),
          {}, "SIN INSTALAR", palette::accent, "DESCARGAR E INSTALAR", {} },
        { "effect only as its application", record ("tolvak-nembra-fx-pro", R"({"current_version": "1.1.0"})", { application ("1.0.0") }),
          "Disponible 1.1.0", "SIN INSTALAR", palette::accent, "DESCARGAR E INSTALAR",
          utf8 ("App independiente 1.0.0: actualización separada.") },
        { "effect as plug-in and current application", record ("tolvak-nembra-fx-pro", R"({"current_version": "1.1.0"})",
                                                                { bundle ("1.1.0"), application ("1.1.0") }),
          utf8 ("Instalada 1.1.0  ·  Disponible 1.1.0"), upToDate, palette::positive, "REINSTALAR", {} },
        { "another product's application counts", record ("kalbrin_pro", R"({"current_version": "1.1.0"})", { application ("1.0.0") }),
          utf8 ("Instalada 1.0.0  ·  Disponible 1.1.0"), update, palette::negative, "ACTUALIZAR", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // The membership is confirmed and includes both products of the table, so the texts depend
        // on the versions alone.
        build (state (true, true, includesEverything), { c.product });
        // Looked up again in each round, since every build replaces the cards.
        auto& row = plugin (c.product.info.name);

        EXPECT_EQ (row.status, c.status);
        EXPECT_EQ (row.badge, c.badge);
        EXPECT_EQ (row.badgeColour, c.badgeColour);
        EXPECT_EQ (row.actionButton.getButtonText(), utf8 (c.button));
        EXPECT_EQ (row.footnote, c.footnote);
        // An empty footnote keeps the muted colour, so the accent appears only together with a
        // text.
        EXPECT_EQ (row.footnoteColour, c.footnote.isEmpty() ? palette::muted : palette::accent);
        EXPECT_TRUE (row.image.isValid());
    }
}

TEST_F (ClubRows, AvailableVersionNotReceivedIsAWindowTextInEveryOtherLanguage)
{
    // Index 2 shows two sources of text side by side: the status line is German, while this badge
    // has no German form and stays English.
    build ({ 2, false, true, false, true, json (includesEverything) }, { record ("kalbrin_pro", "{}", { bundle ("1.2.0") }) });

    EXPECT_EQ (plugin ("Kalbrin Pro").badge, "AVAILABLE VERSION NOT RECEIVED");
    EXPECT_EQ (plugin ("Kalbrin Pro").status, "Installiert 1.2.0");
}

TEST_F (ClubRows, OnlyAConfirmedMembershipThatIncludesAPluginLetsItInstall)
{
    const auto kalbrin = record ("kalbrin_pro", R"({"current_version": "1.2.0"})");
    const auto notIncluded = utf8 ("Este plugin no está incluido en tu plan Club.");

    // The first row is the one in which installing is allowed, and each of the others breaks one
    // condition. A running task disables the button without a reason in the detail line, while the
    // other refusals explain themselves. With an empty product list the row still exists, because
    // it comes from the catalogue, but there is no record to install from.
    const struct
    {
        const char* label;
        bool fresh;
        bool busy;
        std::vector<ProductRecord> products;
        const char* slug;
        juce::String detail;
        bool enabled;
    } cases[] = {
        { "confirmed and included", true, false, { kalbrin }, "kalbrin_pro", {}, true },
        { "while a task runs", true, true, { kalbrin }, "kalbrin_pro", {}, false },
        { "not confirmed", false, false, { kalbrin }, "kalbrin_pro", utf8 ("Disponible con una suscripción Club vigente."), false },
        { "not in the plan", true, false, { record ("tolvak-krd-valdor", "{}") }, "tolvak-krd-valdor", notIncluded, false },
        { "no library yet", true, false, {}, "kalbrin_pro", "Descarga no disponible. Actualiza Club.", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        auto page = state (true, c.fresh, includesEverything);
        page.busy = c.busy;
        build (page, c.products);
        auto& row = plugin (catalogueEntry (c.slug).name);

        EXPECT_EQ (row.detail, c.detail);
        // A refused installation leaves the button in place but disabled, so the row keeps its
        // layout and the detail line can tell why.
        EXPECT_TRUE (row.actionButton.isVisible());
        EXPECT_EQ (row.actionButton.isEnabled(), c.enabled);
    }
}

TEST_F (ClubRows, PluginButtonsInstallThroughTheMembershipAndShowTheNotes)
{
    // The plug-in that gets clicked stands second here, at index 1, while its card is row 4 of the
    // page. The handler must therefore report the index in this list and not the row.
    const std::vector<ProductRecord> products {
        record ("tolvak-krd-valdor", "{}"),
        record ("kalbrin_pro", R"({"current_version": "1.2.0", "release_notes": "Menos CPU"})"),
    };
    build (state (true, true, includesEverything), products);

    auto& kalbrin = plugin ("Kalbrin Pro");
    kalbrin.actionButton.onClick();
    EXPECT_EQ (clicks.installedPosition, 1) << "the position in the window's products";

    // Fatal on purpose: without a visible notes button there is no point in calling its handler
    // below.
    ASSERT_TRUE (kalbrin.notesButton.isVisible());
    EXPECT_EQ (kalbrin.notesButton.getButtonText(), "Ver cambios");
    kalbrin.notesButton.onClick();
    // The version handed over with the notes is the offered one; nothing is installed in this
    // test.
    EXPECT_EQ (clicks.releaseNotes, juce::StringArray ({ "Kalbrin Pro", "1.2.0", "Menos CPU" }));

    // The button needs a record with notes: one of these plug-ins has a record without notes, the
    // other has no record at all.
    EXPECT_FALSE (plugin ("KRD Valdor").notesButton.isVisible()) << "no notes";
    EXPECT_FALSE (plugin ("KRD Lumbra").notesButton.isVisible()) << "no record";

    // After this build `kalbrin` refers to a card of the replaced rows, so the plug-in is looked
    // up anew.
    build ({ 1, false, true, false, true, json (includesEverything) }, products);
    EXPECT_EQ (plugin ("Kalbrin Pro").notesButton.getButtonText(), "View changes");
}

TEST_F (ClubRows, TeaserListsTheExclusiveContentOfAConfirmedPlusMembership)
{
    const auto plusWith = [] (const char* content)
    {
        return juce::String (R"({"available": true, "state": "active", "plan": "plus", "paid_through": 4000000000, "exclusive_content": )")
               + content + "}";
    };

    const auto noContent = juce::String ("Sin contenido PLUS confirmado por el servidor");

    const struct
    {
        const char* label;
        bool fresh;
        bool busy;
        juce::String club;
        juce::String status;
        bool button;
    } cases[] = {
        { "plus with content", true, false, plusWith (R"([{"name": "Masterclass"}, {"name": "Presets"}])"), utf8 ("Masterclass · Presets"), true },
        { "plus without content", true, false, plusWith ("[]"), noContent, true },
        { "plus, content not a list", true, false, plusWith (R"({"name": "Masterclass"})"), noContent, true },
        { "plus, names empty or not texts", true, false,
          plusWith (R"([{"name": ""}, {"name": "  "}, {"name": 7}, {"name": null}, {"name": {"es": "Masterclass"}}, {}, "Presets"])"),
          noContent, true },
        { "plus, empty names among others", true, false, plusWith (R"([{"name": ""}, {"name": "Masterclass"}, {"name": 7}, {"name": "Presets"}])"),
          utf8 ("Masterclass · Presets"), true },
        { "plus, while a task runs", true, true, plusWith (R"([{"name": "Masterclass"}])"), "Masterclass", true },
        { "plus, lapsed", false, false, plusWith (R"([{"name": "Masterclass"}])"), "Disponible solo con Club PLUS vigente", false },
        { "plain Club", true, false, R"({"available": true, "state": "active", "plan": "club", "exclusive_content": [{"name": "Masterclass"}]})",
          "Disponible solo con Club PLUS vigente", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        build ({ 0, true, true, c.busy, c.fresh, juce::JSON::parse (c.club) });

        EXPECT_EQ (teaser().title, "Contenido exclusivo PLUS");
        EXPECT_EQ (teaser().status, c.status);
        EXPECT_EQ (teaser().footnote, utf8 ("El precio informado no demuestra una suscripción activa."));
        EXPECT_EQ (teaser().actionButton.isVisible(), c.button);
        EXPECT_EQ (teaser().actionButton.isEnabled(), ! c.busy);
    }

    build ({ 0, true, true, false, true, juce::JSON::parse (plusWith ("[]")) });
    EXPECT_EQ (teaser().actionButton.getButtonText(), "ABRIR BIBLIOTECA");
    teaser().actionButton.onClick();
    EXPECT_EQ (clicks.clubPlusOpened, 1);
}

TEST (ClubCardLayout, ButtonsStandInTheRightColumn)
{
    ClubCard card;
    // Set before setSize, because the new size is what triggers the layout and the layout has to
    // see which parts are in use.
    card.manageButton.setVisible (true);
    card.setSize (800, 156);
    // The column is 204 wide and ends 22 before the right edge: 800 - 22 - 204 = 574. At a width
    // of 700 the same sum gives the 474 below.
    EXPECT_EQ (card.actionButton.getBounds(), juce::Rectangle<int> (574, 14, 204, 28));
    EXPECT_EQ (card.manageButton.getBounds(), juce::Rectangle<int> (574, 76, 204, 26));
    EXPECT_EQ (card.notesButton.getBounds(), juce::Rectangle<int> (574, 124, 204, 24));

    ClubCard plugin;
    // With a badge the action button starts at 52 and is 34 high, against 14 and 28 on the card
    // with the manage button.
    plugin.badge = "AL DIA";
    plugin.setSize (700, 178);
    EXPECT_EQ (plugin.actionButton.getBounds(), juce::Rectangle<int> (474, 52, 204, 34));

    ClubCard teaser;
    // With neither a badge nor a manage button the action button starts at 28 and keeps the height
    // of 34.
    teaser.setSize (700, 140);
    EXPECT_EQ (teaser.actionButton.getBounds(), juce::Rectangle<int> (474, 28, 204, 34));
}

} // namespace
} // namespace krd
