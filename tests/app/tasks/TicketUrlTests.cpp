/*
 * Checks the rule for package URLs on the routes by which a download ticket arrives. A ticket is
 * offered on the route's path, the download is started, and the status line, the requested paths
 * and the folders show whether the package was fetched. An https scheme passes in any letter case;
 * a missing host, a space in the path or plain http is refused before any package request.
 */
#include "tests/app/tasks/DownloadTaskFixture.h"

namespace krd::test
{
namespace
{

const auto installed = juce::String ("Plugin instalado. Vuelve a abrir tu DAW para utilizarlo.");

// Every way a ticket reaches the download task: a purchase's reply, the membership, the
// companion effect bought on its own.
struct TicketRoute
{
    const char* name;
    const char* slug;
    const char* bundle;
    bool viaClub;
    const char* ticketPath;
    const char* refusal;   // the text of a ticket URL that breaks the rule
};

class TicketUrl : public MemberDownloadTest,
                  public ::testing::WithParamInterface<TicketRoute>
{
protected:
    void offer (const juce::String& url)
    {
        offerTicket (GetParam().ticketPath, GetParam().bundle, "1.0.0", url, false);
    }

    // Packages are served under /files/, so that text among the requested paths tells a package
    // fetch from the ticket request.
    bool fetchedAPackage() const
    {
        return requestedPaths().joinIntoString (" ").contains ("/files/");
    }
};

// The scheme counts in any letter case, on every route alike.
TEST_P (TicketUrl, InTheSchemeInCapitalsIsInstalled)
{
    const auto& route = GetParam();
    offerBundle (route.ticketPath, route.bundle, "1.0.0", false, true);

    download (route.slug, false, route.viaClub);

    EXPECT_EQ (status(), installed);
    EXPECT_TRUE (fetchedAPackage());
    EXPECT_TRUE (sandbox.vst3Folder().getChildFile (juce::String (route.bundle) + ".vst3").isDirectory());
}

TEST_P (TicketUrl, BreakingTheRuleIsRefusedBeforeAnyDownload)
{
    const auto& route = GetParam();
    // The package really is served, so a refusal cannot be mistaken for a download that found
    // nothing.
    const auto url = serveBundles ({ route.bundle }, "1.0.0");
    const auto hostAndPath = url.fromFirstOccurrenceOf ("://", false, false);
    // In turn: no host between the slashes, a space in the path, and an unencrypted scheme. The
    // first has its scheme in capitals, which must not hide the missing host.
    const juce::String refused[] = {
        "HTTPS:///files/" + juce::String (route.bundle) + ".zip",
        "https://" + hostAndPath.replace ("/files/", "/files /"),
        "http://" + hostAndPath,
    };

    for (const auto& ticket : refused)
    {
        SCOPED_TRACE (ticket);
        // Each ticket starts from a cleared backend, so the paths checked below belong to it
        // alone.
        sandbox.backend.clear();
        activateMembership();
        offer (ticket);

        download (route.slug, false, route.viaClub);

        EXPECT_EQ (status(), juce::String::fromUTF8 (route.refusal));
        EXPECT_FALSE (fetchedAPackage());
        EXPECT_TRUE (filesIn (sandbox.downloads()).isEmpty());
    }
}

// The companion effect bought on its own does not go through the club, yet its refusal has the
// same wording as the membership's.
INSTANTIATE_TEST_SUITE_P (
    DownloadTask, TicketUrl,
    ::testing::Values (
        TicketRoute { "Purchase", "kalbrin_pro", "Kalbrin Pro", false, "/products/kalbrin_pro/downloads",
                      "El servidor devolvió un paquete no permitido." },
        TicketRoute { "Membership", "kalbrin_pro", "Kalbrin Pro", true, "/club/downloads",
                      "El servidor devolvió un ticket Club o paquete no permitido." },
        TicketRoute { "CompanionOnItsOwn", "tolvak-nembra-fx-pro", "Nembra FX Pro", false,
                      "/products/tolvak-nembra-fx-pro/downloads",
                      "El servidor devolvió un ticket Club o paquete no permitido." }),
    [] (const ::testing::TestParamInfo<TicketRoute>& info) { return std::string (info.param.name); });

// After the flagship the effect's ticket passes the same rule: in capitals it is installed too.
TEST_F (MemberDownloadTest, CompanionTicketInCapitalsIsInstalledAfterTheFlagship)
{
    offerBundle ("/club/downloads", "Nembra X Pro", "3.1.0", true);
    // Only this second ticket has its scheme in capitals, so the extra sentence in the status line
    // depends on its being accepted.
    offerBundle ("/club/downloads", "Nembra FX Pro", "3.0.18", true, true);

    download ("tolvak-nembra-x-pro", false, true);

    EXPECT_EQ (status(), installed + juce::String::fromUTF8 (" Nembra FX Pro instalado también."));
    EXPECT_TRUE (sandbox.vst3Folder().getChildFile ("Nembra FX Pro.vst3").isDirectory());
}

} // namespace
} // namespace krd::test
