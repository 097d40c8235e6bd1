#include "tests/app/update/UpdateFlowFixture.h"

#include <algorithm>
#include <memory>

namespace krd::test
{
namespace
{

struct ShownProgress
{
    int percent;
    double fraction;
};

/** Notes the percent and the bar the panel shows after every message the window handles while
    its download runs: it posts itself again each time it runs, so it also runs between progress
    calls that arrive one after the other.
*/
class ProgressWatch : public std::enable_shared_from_this<ProgressWatch>
{
public:
    ProgressWatch (MainComponent& watched, juce::String prefix) : component (&watched), noticePrefix (std::move (prefix)) {}

    void start() { look(); }

    std::vector<ShownProgress> shown;

private:
    void look()
    {
        auto* watched = component.getComponent();

        if (watched == nullptr || ! MainComponentTestAccess (*watched).updateDownloadRunning())
            return;

        note (MainComponentTestAccess (*watched).settingsPanel());
        juce::MessageManager::callAsync ([watch = shared_from_this()] { watch->look(); });
    }

    void note (const SettingsPanel& panel)
    {
        const auto number = panel.notice.fromFirstOccurrenceOf (noticePrefix, false, false).upToLastOccurrenceOf (" %", false, false);

        if (! panel.notice.startsWith (noticePrefix) || ! panel.notice.endsWith (" %")
            || number.isEmpty() || ! number.containsOnly ("0123456789"))
            return;

        const ShownProgress now { number.getIntValue(), panel.progress };

        if (shown.empty() || shown.back().percent != now.percent || shown.back().fraction != now.fraction)
            shown.push_back (now);
    }

    juce::Component::SafePointer<MainComponent> component;
    juce::String noticePrefix;
};

class SelfUpdate : public UpdateFlow
{
protected:
    void SetUp() override
    {
        UpdateFlow::SetUp();
        // JUCE expects createInstance to be set when an application object is constructed, so the
        // pointer comes first. The function itself only returns null, because the recorder is
        // created directly below.
        juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
        application = std::make_unique<QuitRecorder>();
    }

    void TearDown() override
    {
        // The recorder goes before the pointer is cleared, the reverse of the setup.
        application.reset();
        juce::JUCEApplicationBase::createInstance = nullptr;
    }

    // A window that knows of release 0.2.6, found by a check on request.
    void findRelease (MainComponentTestAccess& probe)
    {
        findRelease (probe, installer);
    }

    void findRelease (MainComponentTestAccess& probe, const juce::File& published)
    {
        publish ("0.2.6", published);
        click (probe.gearButton());
        click (probe.settingsPanel().checkButton);
        ASSERT_TRUE (waitFor ([&] { return ! probe.updateCheckRunning(); }));
        ASSERT_TRUE (probe.availableUpdate().has_value());
    }

    juce::File downloaded() const { return updateFolder().getChildFile (installer.getFileName()); }
    // The test installer leaves this file when it runs, which is how a test sees that it was
    // started.
    juce::File marker() const { return updateFolder().getChildFile ("ran"); }

    juce::String progressPrefix (MainComponentTestAccess& probe)
    {
        return text (probe, "Descargando versión ", "Downloading version ") + "0.2.6" + juce::String::fromUTF8 (" · ");
    }

    juce::File installer { makeInstaller ("KRDSoftwareCenter-0.2.6.exe", 400000) };
    std::unique_ptr<QuitRecorder> application;
};

TEST_F (SelfUpdate, DownloadsWithRisingPercentsStartsTheInstallerAndQuits)
{
    // Reads bring at most 64 KiB: each percent of 8 MiB takes several of them.
    const auto large = makeInstaller ("KRDSoftwareCenter-0.2.6.exe", 8 << 20);
    MainComponent component (false);
    MainComponentTestAccess probe (component);
    findRelease (probe, large);

    probe.settingsPanel().downloadButton.onClick();

    EXPECT_TRUE (probe.updateDownloadRunning());
    EXPECT_FALSE (probe.settingsPanel().downloadButton.isVisible());
    EXPECT_TRUE (probe.settingsPanel().progressBar.isVisible());
    EXPECT_FALSE (probe.settingsPanel().checkButton.isEnabled());

    const auto watch = std::make_shared<ProgressWatch> (component, progressPrefix (probe));
    watch->start();

    for (int round = 0; round < 20000 && probe.updateDownloadRunning(); ++round)
        pumpMessages (1);

    ASSERT_FALSE (probe.updateDownloadRunning());

    // "0 %" with an empty bar first; then every call the window gets raises the percent.
    const auto& shown = watch->shown;
    ASSERT_FALSE (shown.empty());
    EXPECT_EQ (shown.front().percent, 0);
    EXPECT_EQ (shown.front().fraction, 0.0);

    const auto notRising = std::adjacent_find (shown.begin(), shown.end(), [] (auto& before, auto& after)
    {
        return before.fraction > 0.0 && after.percent <= before.percent;
    });

    EXPECT_TRUE (notRising == shown.end())
        << notRising->percent << " % shown with the bar at " << notRising->fraction << ", then "
        << std::next (notRising)->percent << " % at " << std::next (notRising)->fraction;

    EXPECT_EQ (probe.settingsPanel().notice,
               text (probe, "Instalador verificado. Autoriza la instalación para completar y reiniciar.",
                     "Installer verified. Authorize installation to complete and restart."));
    EXPECT_TRUE (application->quitRequested);
    EXPECT_TRUE (downloaded().hasIdenticalContentTo (large));
    EXPECT_TRUE (waitFor ([&] { return marker().existsAsFile(); })) << "the installer ran";
}

TEST_F (SelfUpdate, AFailedDownloadOffersTheReleaseAgain)
{
    MainComponent component (false);
    MainComponentTestAccess probe (component);
    findRelease (probe);

    const auto tampered = makeInstaller ("tampered.exe", 400000);
    // Changing the letter case keeps the length, and the fixed line ending keeps the rewrite from
    // altering it. With equal sizes, only the hash can give the file away.
    tampered.replaceWithText (tampered.loadFileAsString().replace ("ran", "RAN"), false, false, "\n");
    backend.scriptAtRoot (juce::String (channelPath) + installer.getFileName(), TestReply().withFile (tampered));
    ASSERT_EQ (tampered.getSize(), installer.getSize());

    click (probe.settingsPanel().downloadButton);
    ASSERT_TRUE (waitFor ([&] { return ! probe.updateDownloadRunning(); }));

    EXPECT_EQ (probe.settingsPanel().notice, juce::String::fromUTF8 ("El SHA-256 del instalador no coincide con el manifiesto firmado."));
    EXPECT_FALSE (probe.settingsPanel().progressBar.isVisible());
    EXPECT_TRUE (probe.settingsPanel().downloadButton.isVisible());
    EXPECT_TRUE (probe.settingsPanel().checkButton.isEnabled());
    EXPECT_TRUE (probe.availableUpdate().has_value());
    EXPECT_FALSE (application->quitRequested);
    EXPECT_FALSE (downloaded().exists());
}

TEST_F (SelfUpdate, ACheckDuringADownloadDoesNothing)
{
    MainComponent component (false);
    MainComponentTestAccess probe (component);
    findRelease (probe);
    // The stall after the first 1000 bytes keeps the download running while the calls below are
    // made.
    backend.scriptAtRoot (juce::String (channelPath) + installer.getFileName(), TestReply().withFile (installer).stallingAfter (1000, 1.0));

    click (probe.settingsPanel().downloadButton);
    const auto checksBefore = requestsFor ("stable.json").size();
    // The check button is disabled during a download and the download button hidden, so the
    // callbacks are called directly to show that they also refuse by themselves.
    probe.settingsPanel().onCheckForUpdates();
    probe.settingsPanel().onDownloadAndInstall();

    EXPECT_FALSE (probe.updateCheckRunning());
    ASSERT_TRUE (waitFor ([&] { return ! probe.updateDownloadRunning(); }));
    // The check in findRelease had already fetched the manifest, so the count is compared with the
    // one taken before, not with zero.
    EXPECT_EQ (requestsFor ("stable.json").size(), checksBefore);
    EXPECT_EQ (requestsFor (installer.getFileName()).size(), 1u);
}

TEST_F (SelfUpdate, ClosingTheWindowDuringAStalledDownloadEndsIt)
{
    // Held by pointer so that the window can be destroyed in the middle of the download.
    auto component = std::make_unique<MainComponent> (false);
    MainComponentTestAccess probe (*component);
    findRelease (probe);
    backend.scriptAtRoot (juce::String (channelPath) + installer.getFileName(), TestReply().withFile (installer).stallingAfter (100000));

    click (probe.settingsPanel().downloadButton);
    ASSERT_TRUE (waitFor ([&] { return probe.settingsPanel().progress > 0.0; })) << "some bytes arrived";

    // The server stalls until it is stopped: without the cancel this would wait for the HTTP layer.
    component.reset();

    EXPECT_FALSE (updateFolder().getChildFile (installer.getFileName() + ".partial").exists());
    EXPECT_FALSE (downloaded().exists());
    // Lets any callback still queued by the closed window run, so that the two checks below would
    // notice a late start or quit.
    pumpMessages (50);
    EXPECT_FALSE (marker().exists());
    EXPECT_FALSE (application->quitRequested);
}

} // namespace
} // namespace krd::test
