/*
 * Checks what a tick of the main component's timer sets off: a scan for installed products on
 * return to the foreground, an automatic refresh while signed in, and the lapse of an old
 * membership confirmation. Each tick is a direct call with a foreground flag and a time in
 * milliseconds, so no test waits for real time to pass. Rescans and refreshes finish later through
 * the message loop, so the tests pump messages until the matching flag falls before going on.
 * Whether the page was rebuilt is seen from a weak pointer to its first card.
 */
#include "platform/MonotonicClock.h"
#include "tests/support/InstallationRoots.h"
#include "tests/support/MainComponentTestAccess.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/UiEvents.h"

#include <gtest/gtest.h>

namespace krd
{
namespace
{

// Tick times are offsets from this base. It lies far above 0, the value of lastAutoRefresh before
// any refresh, so the first signed-in tick finds the minute long past.
constexpr juce::int64 startOfDay = 1'800'000'000'000;

// Detection searches only the tree; LOCALAPPDATA holds the user VST3 folder.
class SandboxRoots : public test::InstallationRoots
{
public:
    SandboxRoots() { point ("LOCALAPPDATA", "LocalAppData"); }
};

// A headless main component on the catalogue library; the timer is driven by hand with the
// foreground state and the clock of each tick. The backend address leads nowhere.
class TimerTest : public ::testing::Test
{
protected:
    // Writes a folder tree with a moduleinfo.json and no binary: the version in that file is
    // enough for detection to report the bundle.
    void installBundle (const juce::String& name, const juce::String& version)
    {
        const auto info = roots.folder ("LocalAppData/Programs/Common/VST3")
                              .getChildFile (name + ".vst3/Contents/Resources/moduleinfo.json");
        info.getParentDirectory().createDirectory();
        info.replaceWithText ("{\"Version\": \"" + version + "\"}");
    }

    // An unknown slug marks the test as failed, so the empty list returned for it cannot pass as
    // "not installed".
    std::vector<InstalledItem> installationsOf (const juce::String& slug)
    {
        for (const auto& product : probe.products())
            if (product.info.slug == slug)
                return product.installed;

        ADD_FAILURE() << "no product " << slug;
        return {};
    }

    // A SafePointer turns null when its component is deleted, which is how a test tells a rebuilt
    // page from an untouched one. It is also null when there are no cards, so a test that expects
    // null later must first check that it started non-null.
    juce::Component::SafePointer<juce::Component> firstCard()
    {
        return probe.cards().empty() ? nullptr : probe.cards().front().get();
    }

    void waitForRescan()
    {
        // A bound against a hang, not a measured time.
        for (int i = 0; i < 3000 && probe.rescanRunning(); ++i)
            test::pumpMessages (20);

        // The loop gives up after 3000 rounds of 20 ms, about a minute. A failed ASSERT leaves
        // this helper but not the calling test, which goes on marked as failed.
        ASSERT_FALSE (probe.rescanRunning());
    }

    void waitUntilIdle()
    {
        for (int i = 0; i < 3000 && probe.busy(); ++i)
            test::pumpMessages (20);

        ASSERT_FALSE (probe.busy());
    }

    // Members are constructed in this order and destroyed in reverse: the redirected folders and
    // the backend address must be in place before the component is built, and they outlive it.
    SandboxRoots roots;
    test::ScopedVariable apiUrl { "KRD_CENTER_API_URL", "https://127.0.0.1:9/wp-json/krd-center/v1" };
    MainComponent component { false };
    MainComponentTestAccess probe { component };
};

TEST_F (TimerTest, ReturnToTheForegroundRescansAndShowsANewInstallation)
{
    // A tick in the background starts no scan.
    probe.runTimerTick (false, startOfDay);
    EXPECT_FALSE (probe.rescanRunning());
    installBundle ("Kalbrin Pro", "1.2.0");
    // Taken before the rescan, so that it points into the page that the new installation must
    // replace.
    const auto card = firstCard();
    ASSERT_NE (card, nullptr);

    probe.runTimerTick (true, startOfDay + 5000);
    EXPECT_TRUE (probe.rescanRunning());
    waitForRescan();

    const auto installed = installationsOf ("kalbrin_pro");
    ASSERT_EQ (installed.size(), 1u);
    EXPECT_EQ (installed[0].version, "1.2.0");
    EXPECT_EQ (card, nullptr) << "the page was not rebuilt";

    probe.runTimerTick (true, startOfDay + 10000);
    EXPECT_FALSE (probe.rescanRunning()) << "staying in the foreground is no return to it";
}

TEST_F (TimerTest, RescanThatFindsNothingNewLeavesThePageAlone)
{
    // Installed before the first tick: the first rescan picks the bundle up, and the second then
    // finds the same list.
    installBundle ("Kalbrin Pro", "1.2.0");
    probe.runTimerTick (true, startOfDay);
    waitForRescan();
    const auto card = firstCard();
    const auto statusText = probe.statusLabel().getText();

    // Leaving and coming back is what starts the second rescan; another foreground tick alone
    // would not.
    probe.runTimerTick (false, startOfDay + 5000);
    probe.runTimerTick (true, startOfDay + 10000);
    waitForRescan();

    EXPECT_NE (card, nullptr);
    EXPECT_EQ (probe.statusLabel().getText(), statusText);
}

TEST_F (TimerTest, RescanResultArrivingDuringATaskIsDropped)
{
    // A copy of the list, changed to differ from the component's own, so that applying it would
    // show.
    auto renewed = probe.products();
    for (auto& product : renewed)
        if (product.info.slug == "kalbrin_pro")
            product.installed.push_back ({ "VST3", "1.2.0", juce::File ("/elsewhere/Kalbrin Pro.vst3") });

    // No scan runs here: both flags are raised by hand and the result is handed over directly. The
    // rescan flag must fall even though the result is dropped.
    probe.rescanRunning() = true;
    probe.busy() = true;
    probe.applyRescanResult (std::move (renewed));

    EXPECT_FALSE (probe.rescanRunning());
    EXPECT_TRUE (installationsOf ("kalbrin_pro").empty());
}

TEST_F (TimerTest, SignedOutThereIsNoAutomaticRefreshButTheReturnStillRescans)
{
    probe.runTimerTick (true, startOfDay);

    EXPECT_EQ (probe.lastAutoRefresh(), 0);
    EXPECT_FALSE (probe.busy());
    // The component starts out as not in the foreground, so its very first foreground tick already
    // counts as a return.
    EXPECT_TRUE (probe.rescanRunning());
    waitForRescan();
}

TEST_F (TimerTest, SignedInTheFirstTickRefreshesAtOnceAndTheNextOnlyAfterAMinute)
{
    probe.signedIn() = true;

    probe.runTimerTick (true, startOfDay);
    EXPECT_EQ (probe.lastAutoRefresh(), startOfDay);
    EXPECT_FALSE (probe.rescanRunning()) << "a tick that refreshes does not rescan";
    waitUntilIdle();

    // Set again so that the next ticks do not depend on what the failed refresh left behind.
    probe.signedIn() = true;
    // The limit is exclusive: a difference of 60000 ms does not refresh yet, 60001 ms does.
    probe.runTimerTick (true, startOfDay + 60000);
    EXPECT_EQ (probe.lastAutoRefresh(), startOfDay);

    probe.runTimerTick (true, startOfDay + 60001);
    EXPECT_EQ (probe.lastAutoRefresh(), startOfDay + 60001);
    waitUntilIdle();
}

TEST_F (TimerTest, TickDuringATaskStillNotesTheForeground)
{
    probe.signedIn() = true;
    probe.busy() = true;

    probe.runTimerTick (true, startOfDay);
    EXPECT_EQ (probe.lastAutoRefresh(), 0);
    EXPECT_FALSE (probe.rescanRunning());
    EXPECT_TRUE (probe.wasForeground());

    // Idle and signed out, this tick would be free to rescan. It does not, because the tick during
    // the task had already recorded the foreground; had that been missed, this one would count as
    // a return.
    probe.busy() = false;
    probe.signedIn() = false;
    probe.runTimerTick (true, startOfDay + 5000);
    EXPECT_FALSE (probe.rescanRunning()) << "the return was seen during the task";
}

// The membership confirmation lapses at the tick after its lifetime, and the page follows.
struct Confirmation
{
    // Becomes the suffix of the test's name, so it has to keep to letters, digits and underscores.
    const char* name;
    juce::uint64 ageMillis;
    bool kept;
};

class MembershipConfirmation : public TimerTest,
                               public ::testing::WithParamInterface<Confirmation>
{
};

TEST_P (MembershipConfirmation, IsDroppedOnlyWhenStale)
{
    const auto now = monotonicMilliseconds();
    // The subtraction below is unsigned: a clock younger than the age would wrap to a huge value,
    // and an equal one would give 0, which stands for no confirmation.
    if (now <= GetParam().ageMillis)
        GTEST_SKIP() << "the monotonic clock has not yet run that long";

    probe.signedIn() = true;
    probe.clubState() = juce::JSON::parse (R"({"available": true, "state": "active", "paid_through": 4000000000})");
    probe.clubCheckedAt() = now - GetParam().ageMillis;
    probe.rebuildPage();
    const auto card = firstCard();

    // A background tick starts no rescan, so a card that disappears here is the work of the lapsed
    // confirmation.
    probe.runTimerTick (false, startOfDay);

    EXPECT_EQ (probe.clubCheckedAt() != 0, GetParam().kept);
    EXPECT_EQ (card != nullptr, GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P (
    Timer, MembershipConfirmation,
    ::testing::Values (Confirmation { "Fresh", 1000, true }, Confirmation { "Stale", 120001, false }),
    [] (const ::testing::TestParamInfo<Confirmation>& info) { return std::string (info.param.name); });

} // namespace
} // namespace krd
