/*
 * Checks that installing one instrument also fetches and installs a second plugin, the effect,
 * within the same task. Each test scripts the backend with one reply for the instrument and one
 * for the effect, lets the fixture run the download until the window is idle, and then compares
 * the status text and the library records. The parameterized test repeats this for both ticket
 * routes and looks at the files on disk as well, while the last test has the effect's ticket
 * refused.
 */
#include "tests/app/tasks/DownloadTaskFixture.h"

namespace krd::test
{
namespace
{

const auto flagshipInstalled = juce::String ("Plugin instalado. Vuelve a abrir tu DAW para utilizarlo.");

// The two ways the flagship instrument reaches the user, each bringing the companion effect.
struct Route
{
    const char* name;
    bool viaClub;
    const char* flagshipPath;   // where the flagship's ticket comes from
    const char* effectPath;     // where the effect's ticket comes from
    const char* flagshipFolder; // below the downloads folder
    const char* effectFolder;
};

class CompanionEffect : public MemberDownloadTest,
                        public ::testing::WithParamInterface<Route>
{
};

TEST_P (CompanionEffect, IsInstalledAfterTheFlagship)
{
    const auto& route = GetParam();
    // The flagship goes first and is offered once. On the Membership route both offers share
    // "/club/downloads", so the first request uses up this reply and the next one gets the
    // effect's standing offer.
    offerBundle (route.flagshipPath, "Nembra X Pro", "3.1.0", true);
    offerBundle (route.effectPath, "Nembra FX Pro", "3.0.18", false);

    download ("tolvak-nembra-x-pro", false, route.viaClub);

    EXPECT_EQ (status(), flagshipInstalled + juce::String::fromUTF8 (" Nembra FX Pro instalado también."));
    const auto downloads = sandbox.downloads();
    EXPECT_TRUE (downloads.getChildFile (route.flagshipFolder).getChildFile ("Nembra X Pro.zip").existsAsFile());
    EXPECT_TRUE (downloads.getChildFile (route.effectFolder).getChildFile ("Nembra FX Pro.zip").existsAsFile());
    EXPECT_TRUE (sandbox.vst3Folder().getChildFile ("Nembra X Pro.vst3").isDirectory());
    EXPECT_TRUE (sandbox.vst3Folder().getChildFile ("Nembra FX Pro.vst3").isDirectory());
    EXPECT_FALSE (record ("tolvak-nembra-fx-pro").installed.empty());
}

// "." resolves to the downloads folder itself, so the purchased flagship's ZIP is expected at its
// top level.
INSTANTIATE_TEST_SUITE_P (
    DownloadTask, CompanionEffect,
    ::testing::Values (
        Route { "Membership", true, "/club/downloads", "/club/downloads",
                "Club/tolvak-nembra-x-pro", "Club/tolvak-nembra-fx-pro" },
        Route { "Purchase", false, "/products/tolvak-nembra-x-pro/downloads",
                "/products/tolvak-nembra-fx-pro/downloads", ".", "Nembra-FX-Pro" }),
    [] (const ::testing::TestParamInfo<Route>& info) { return std::string (info.param.name); });

TEST_F (MemberDownloadTest, FailedEffectTicketOnlyAddsItsTextToTheFlagshipsMessage)
{
    offerBundle ("/club/downloads", "Nembra X Pro", "3.1.0", true);
    // Takes effect from the second request on, because the one-shot flagship ticket answers the
    // first.
    sandbox.backend.script ("/club/downloads", TestReply().withStatus (403).withMessage ("Sin acceso al efecto."));

    download ("tolvak-nembra-x-pro", false, true);

    EXPECT_EQ (status(), flagshipInstalled + " Nembra FX Pro: Sin acceso al efecto.");
    EXPECT_FALSE (record ("tolvak-nembra-x-pro").installed.empty());
    EXPECT_TRUE (record ("tolvak-nembra-fx-pro").installed.empty());

    // Both requests go to the same path and differ only in the product query, so the query has to
    // be compared to prove that the effect was asked for.
    const auto paths = requestedPaths();
    EXPECT_TRUE (paths.contains (apiPath ("/club/downloads?product=tolvak-nembra-x-pro&platform=windows")));
    EXPECT_TRUE (paths.contains (apiPath ("/club/downloads?product=tolvak-nembra-fx-pro&platform=windows")));
}

} // namespace
} // namespace krd::test
