#include "services/backend/ApiClient.h"
#include "services/backend/RequestBody.h"
#include "services/download/ClubDownload.h"
#include "tests/support/TestBackend.h"

#include <gtest/gtest.h>

namespace krd
{
namespace
{

using test::TestReply;

// The one product here whose package is chosen by file name and version; the tests for the others
// take the first entry in the list.
const char* const companionSlug = "tolvak-nembra-fx-pro";

// Returns a copy, so a test may edit the product freely. An unknown slug marks the test as failed
// but still yields a default ProductInfo, and the caller carries on with that.
ProductInfo catalogueProduct (const juce::String& slug)
{
    for (auto& product : loadEmbeddedCatalogue())
        if (product.slug == slug)
            return product;

    // The fatal ASSERT macros return void and would not compile in a function that returns a
    // value, so the failure is recorded as a non-fatal one.
    ADD_FAILURE() << "not in the catalogue: " << slug;
    return {};
}

// An empty version or platform is left out of the object altogether, which lets a case describe a
// reply without that key. The filename and url are written even when empty, as the case with an
// empty url needs.
juce::var entry (const juce::String& filename, const juce::String& url, const juce::String& version = {},
                 const juce::String& platform = {})
{
    std::vector<PropertyPair> pairs { { "filename", filename }, { "url", url } };

    if (version.isNotEmpty())
        pairs.push_back ({ "version", version });

    if (platform.isNotEmpty())
        pairs.push_back ({ "platform", platform });

    return makeObject (pairs);
}

// Extra top-level keys such as product, platform or current_version come in through the second
// argument. Without it the reply holds the downloads list alone.
juce::var reply (const juce::Array<juce::var>& downloads, std::vector<PropertyPair> more = {})
{
    more.push_back ({ "downloads", downloads });
    return makeObject (more);
}

// All three fields are non-empty, so any field that a refusal forgets to clear shows up in
// expectEmpty.
ClubDownloadTicket staleTicket()
{
    return { "https://old.example.com/old.exe", "old.exe", "0.1" };
}

void expectEmpty (const ClubDownloadTicket& ticket)
{
    EXPECT_EQ (ticket.url, "");
    EXPECT_EQ (ticket.filename, "");
    EXPECT_EQ (ticket.version, "");
}

class ClubDownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (backend.isRunning()) << backend.startFailure();
    }

    juce::Result requestTicket (const ProductInfo& product, const juce::String& platform = "windows")
    {
        return requestClubDownload (sendRequest, product, platform, ticket);
    }

    // Scripts the reply first, then asks for the fixture's Rondel product on Windows. Changes a
    // test makes to that product beforehand take part in the request.
    juce::Result requestWithReply (const TestReply& scripted)
    {
        backend.script ("/club/downloads", scripted);
        return requestTicket (rondel);
    }

    test::TestBackend backend;
    ApiClient client { backend.baseUrl() };
    // Looks the client up through the fixture at call time, so a cancel on that client also
    // reaches requests made through this function.
    ClubRequestFunction sendRequest = [this] (const juce::String& method, const juce::String& path, const juce::var& body)
    {
        return client.request (method, path, body, false);
    };
    ProductInfo rondel = catalogueProduct ("tolvak-krd-rondel");
    ClubDownloadTicket ticket = staleTicket();
};

// The second entry matches the product's current version 2.1.0, yet the ticket must hold the first
// one, 2.0.9: for this product position decides, not version. The echoed product and platform
// agree with the request, so they raise no objection.
TEST_F (ClubDownloadTest, AsksForTheProductAndPlatformAndTakesTheFirstPackage)
{
    rondel.currentVersion = "2.1.0";
    auto result = requestWithReply (TestReply().withJson (reply (
        { entry ("Rondel Setup 2.0.9.exe", "https://cdn.example.com/club/rondel-209.exe", "2.0.9"),
          entry ("Rondel Setup 2.1.0.exe", "https://cdn.example.com/club/rondel-210.exe", "2.1.0") },
        { { "product", "tolvak-krd-rondel" }, { "platform", "windows" }, { "current_version", "2.1.0" } })));

    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (ticket.url, "https://cdn.example.com/club/rondel-209.exe");
    EXPECT_EQ (ticket.filename, "Rondel Setup 2.0.9.exe");
    EXPECT_EQ (ticket.version, "2.0.9");

    auto requests = backend.requests();
    // Fatal on purpose, because the lines below index the first request.
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "GET");
    EXPECT_EQ (requests[0].path, juce::String (test::TestBackend::apiBasePath) + "/club/downloads");
    EXPECT_EQ (requests[0].query, "product=tolvak-krd-rondel&platform=windows");
}

// Invalid products and platforms must be turned down before the request function is called.
// Nothing is scripted and the request log is not cleared between cases, so the single check after
// the loop covers the whole table.
TEST_F (ClubDownloadTest, RefusesProductsAndPlatformsWithoutAsking)
{
    struct Case
    {
        const char* name;
        // Edits or replaces the case's own copy of the product. The platform cases leave it
        // unchanged, which makes the platform the only possible reason for the refusal.
        std::function<void (ProductInfo&)> change;
        juce::String platform;
    };

    // The slug ends up in the query string, so "rondel&platform=macos" would smuggle in a second
    // platform parameter if it were accepted. Both slug and platform are case-sensitive: "windows"
    // is accepted elsewhere in these tests, "Windows" is refused.
    const Case cases[] = {
        { "demo", [] (ProductInfo& p) { p = catalogueProduct ("tolvak-krd-rondel-demo"); }, "windows" },
        { "free", [] (ProductInfo& p) { p = catalogueProduct ("krd-ossaly"); }, "windows" },
        { "empty slug", [] (ProductInfo& p) { p.slug = ""; }, "windows" },
        { "capital in slug", [] (ProductInfo& p) { p.slug = "Tolvak-krd-rondel"; }, "windows" },
        { "path in slug", [] (ProductInfo& p) { p.slug = "../club"; }, "windows" },
        { "query in slug", [] (ProductInfo& p) { p.slug = "rondel&platform=macos"; }, "windows" },
        { "unknown platform", [] (ProductInfo&) {}, "linux" },
        { "platform in capitals", [] (ProductInfo&) {}, "Windows" },
        { "no platform", [] (ProductInfo&) {}, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto product = rondel;
        c.change (product);
        ticket = staleTicket();

        auto result = requestTicket (product, c.platform);

        EXPECT_TRUE (result.failed());
        // Only a fragment of the message is compared, unlike in the other tests, which check the
        // whole text.
        EXPECT_TRUE (result.getErrorMessage().contains (juce::String::fromUTF8 ("no son válidos")));
        expectEmpty (ticket);
    }

    EXPECT_TRUE (backend.requests().empty());
}

// Each row pairs a reply with the exact text the user gets. A message from the server wins over
// the built-in text, both for a 403 and for a successful reply without downloads; an empty message
// on a 500 falls back to a text with the status code.
TEST_F (ClubDownloadTest, FailedRequestsAndRepliesLeaveAnEmptyTicket)
{
    // Acceptable in itself, so in the rows with a wrong platform or product the echoed value alone
    // causes the refusal.
    const auto good = entry ("Rondel.exe", "https://cdn.example.com/rondel.exe", "2.1.0");

    struct Case
    {
        TestReply scripted;
        juce::String text;
    };

    // An empty list and a downloads value that is not a list give the same "none published" text.
    // Once the list has an entry, a .txt name, an http URL, an empty URL or a bare string in place
    // of an object gives the "not allowed" text instead.
    const Case cases[] = {
        { TestReply().withStatus (403).withMessage (juce::String::fromUTF8 ("Tu suscripción no está activa.")),
          juce::String::fromUTF8 ("Tu suscripción no está activa.") },
        { TestReply().withStatus (500).withMessage (""), "Error del servidor (500)." },
        { TestReply().withJson (reply ({ good }, { { "platform", "macos" } })),
          juce::String::fromUTF8 ("El servidor devolvió una plataforma Club incorrecta.") },
        { TestReply().withJson (reply ({ good }, { { "product", "tolvak-krd-valdor" } })),
          juce::String::fromUTF8 ("El servidor devolvió otro producto Club.") },
        { TestReply().withJson (makeObject ({ { "message", juce::String::fromUTF8 ("Aún no hay paquetes para tu plan.") } })),
          juce::String::fromUTF8 ("Aún no hay paquetes para tu plan.") },
        { TestReply().withJson (reply ({})), "No hay instalador Club compatible publicado." },
        { TestReply().withJson (makeObject ({ { "downloads", "Rondel.exe" } })), "No hay instalador Club compatible publicado." },
        { TestReply().withJson (reply ({ entry ("Rondel.txt", "https://cdn.example.com/rondel.txt") })),
          juce::String::fromUTF8 ("El servidor devolvió un ticket Club o paquete no permitido.") },
        { TestReply().withJson (reply ({ entry ("Rondel.exe", "http://cdn.example.com/rondel.exe", "2.1.0") })),
          juce::String::fromUTF8 ("El servidor devolvió un ticket Club o paquete no permitido.") },
        { TestReply().withJson (reply ({ entry ("Rondel.exe", "", "2.1.0") })),
          juce::String::fromUTF8 ("El servidor devolvió un ticket Club o paquete no permitido.") },
        { TestReply().withJson (reply ({ "https://cdn.example.com/rondel.exe" })),
          juce::String::fromUTF8 ("El servidor devolvió un ticket Club o paquete no permitido.") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        backend.clear();
        ticket = staleTicket();

        EXPECT_EQ (requestWithReply (c.scripted).getErrorMessage(), c.text);
        expectEmpty (ticket);
    }

    // A cancel issued before the request still makes it fail, so this step has to follow the
    // table.
    client.cancel();
    ticket = staleTicket();
    EXPECT_EQ (requestTicket (rondel).getErrorMessage(), "Operacion cancelada.");
    expectEmpty (ticket);
}

// Shows what is tolerated. Product and platform echoes may be missing, and the scheme may be in
// capitals, in which case the URL is kept as it was sent. The version comes from the entry, then
// from the reply's current_version, and is otherwise empty.
TEST_F (ClubDownloadTest, AcceptsTicketsWithinTheRules)
{
    struct Case
    {
        const char* name;
        juce::var scripted;
        ClubDownloadTicket expected;
    };

    // In the last row "..\..\Rondel (x64).exe" first loses its folders, leaving "Rondel
    // (x64).exe", and then the brackets, which gives "Rondel x64.exe".
    const Case cases[] = {
        { "no product or platform keys",
          reply ({ entry ("Rondel.msi", "https://cdn.example.com/r.msi", "2.1.0") }),
          { "https://cdn.example.com/r.msi", "Rondel.msi", "2.1.0" } },
        { "scheme in capitals",
          reply ({ entry ("Rondel.zip", "HTTPS://cdn.example.com/r.zip", "2.1.0") }),
          { "HTTPS://cdn.example.com/r.zip", "Rondel.zip", "2.1.0" } },
        { "version from the reply",
          reply ({ entry ("Rondel.exe", "https://cdn.example.com/r.exe") }, { { "current_version", "2.2.0" } }),
          { "https://cdn.example.com/r.exe", "Rondel.exe", "2.2.0" } },
        { "no version at all",
          reply ({ entry ("Rondel.exe", "https://cdn.example.com/r.exe") }),
          { "https://cdn.example.com/r.exe", "Rondel.exe", "" } },
        { "folder part dropped from the name",
          reply ({ entry ("..\\..\\Rondel (x64).exe", "https://cdn.example.com/r.exe", "2.1.0") }),
          { "https://cdn.example.com/r.exe", "Rondel x64.exe", "2.1.0" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        backend.clear();

        auto result = requestWithReply (TestReply().withJson (c.scripted));

        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_EQ (ticket.url, c.expected.url);
        EXPECT_EQ (ticket.filename, c.expected.filename);
        // The ticket is not refilled in this loop, so the row without a version also proves that
        // the 2.2.0 left by the row before it is overwritten with an empty string.
        EXPECT_EQ (ticket.version, c.expected.version);
    }
}

// Feeds the response to parseClubDownload directly, since this product is asked for under its own
// path. Entries that name another product or do not suit the platform drop out; among the rest the
// first with the current version wins, or else simply the first.
TEST_F (ClubDownloadTest, PicksTheCompanionEffectsOwnPackage)
{
    const auto effect = catalogueProduct (companionSlug);
    // The rows are written around version 3.0.18. If the catalogue moves on, the test stops here
    // instead of failing in rows that no longer make sense.
    ASSERT_EQ (effect.currentVersion, "3.0.18");

    // Carries the current version and stands first in several rows, yet must be passed over,
    // because its name is not that of the effect.
    const auto flagship = entry ("Nembra X Pro Setup.exe", "https://cdn.example.com/x.exe", "3.0.18");

    struct Case
    {
        const char* name;
        juce::String platform;
        juce::Array<juce::var> downloads;
        juce::String chosenUrl;   // empty: none acceptable
    };

    // Names match whatever their case and whether spaces, hyphens or underscores separate the
    // words. A .dmg with version 3.0.18 loses to an .exe with 3.0.10 on Windows, since suitability
    // comes before version. A .zip can serve either system, so there the entry's own platform key
    // decides. A name that mentions both products is refused.
    const Case cases[] = {
        { "current version wins over an older one", "windows",
          { flagship, entry ("Nembra FX Pro 3.0.17.exe", "https://cdn.example.com/fx-old.exe", "3.0.17"),
            entry ("Nembra FX Pro 3.0.18.exe", "https://cdn.example.com/fx-new.exe", "3.0.18") },
          "https://cdn.example.com/fx-new.exe" },
        { "first effect package without the current version", "windows",
          { flagship, entry ("Nembra-FX-Pro-3.0.16.exe", "https://cdn.example.com/fx-16.exe", "3.0.16"),
            entry ("Nembra-FX-Pro-3.0.17.exe", "https://cdn.example.com/fx-17.exe", "3.0.17") },
          "https://cdn.example.com/fx-16.exe" },
        { "first of two current packages", "windows",
          { entry ("nembra_fx_pro.msi", "https://cdn.example.com/fx-a.msi", "3.0.18"),
            entry ("NEMBRA FX PRO.exe", "https://cdn.example.com/fx-b.exe", "3.0.18") },
          "https://cdn.example.com/fx-a.msi" },
        { "a mac package is not for windows", "windows",
          { entry ("Nembra FX Pro.dmg", "https://cdn.example.com/fx.dmg", "3.0.18"),
            entry ("Nembra FX Pro.exe", "https://cdn.example.com/fx-old.exe", "3.0.10") },
          "https://cdn.example.com/fx-old.exe" },
        { "a package for another platform is skipped", "windows",
          { entry ("Nembra FX Pro.zip", "https://cdn.example.com/fx-mac.zip", "3.0.18", "macos"),
            entry ("Nembra FX Pro.zip", "https://cdn.example.com/fx-win.zip", "3.0.11", "windows") },
          "https://cdn.example.com/fx-win.zip" },
        { "mac packages on macos", "macos",
          { entry ("Nembra FX Pro.exe", "https://cdn.example.com/fx.exe", "3.0.18"),
            entry ("Nembra FX Pro.pkg", "https://cdn.example.com/fx.pkg", "3.0.18") },
          "https://cdn.example.com/fx.pkg" },
        { "only the flagship", "windows", { flagship }, {} },
        { "a bundle naming the flagship too", "windows",
          { entry ("Nembra X Pro + Nembra FX Pro.exe", "https://cdn.example.com/bundle.exe", "3.0.18") }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        backend.clear();
        backend.script ("/products/tolvak-nembra-fx-pro/downloads", TestReply().withJson (reply (c.downloads)));
        ticket = staleTicket();

        auto response = client.request ("GET", "/products/tolvak-nembra-fx-pro/downloads",
                                        makeObject ({ { "platform", c.platform } }), false);
        auto result = parseClubDownload (response, effect, c.platform, ticket);

        if (c.chosenUrl.isEmpty())
        {
            EXPECT_EQ (result.getErrorMessage(), "El servidor no ha publicado un instalador Nembra FX Pro para esta plataforma.");
            expectEmpty (ticket);
        }
        else
        {
            ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
            EXPECT_EQ (ticket.url, c.chosenUrl);
        }
    }
}

// Counterpart to the companion effect's rule: the first entry, 3.0.17, is taken although the third
// has the current version, and the second entry's foreign name does not matter either.
TEST_F (ClubDownloadTest, OtherProductsTakeTheFirstPackageEvenWithTheCatalogueVersionLater)
{
    auto flagship = catalogueProduct ("tolvak-nembra-x-pro");
    // Set on the copy so that the third entry matches the current version whatever the catalogue
    // says.
    flagship.currentVersion = "3.0.18";
    backend.script ("/club/downloads", TestReply().withJson (reply (
        { entry ("Nembra X Pro 3.0.17.exe", "https://cdn.example.com/x-17.exe", "3.0.17"),
          entry ("Nembra FX Pro 3.0.18.exe", "https://cdn.example.com/fx-18.exe", "3.0.18"),
          entry ("Nembra X Pro 3.0.18.exe", "https://cdn.example.com/x-18.exe", "3.0.18") })));

    ASSERT_TRUE (requestTicket (flagship).wasOk());
    EXPECT_EQ (ticket.url, "https://cdn.example.com/x-17.exe");
}

} // namespace
} // namespace krd
