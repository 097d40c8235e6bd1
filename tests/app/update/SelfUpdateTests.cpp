/*
 * Follows an update from a found release to the started installer, through the settings panel of a
 * headless window. A release is published and found by a check; the download then reports
 * percents, verifies the file, starts the installer and asks the application to quit. The other
 * tests break this path with altered content, repeated requests or a closed window, and check that
 * neither the installer nor the quit follows from a download that did not complete. A recording
 * application object stands in for the real one.
 */
#include "tests/app/update/UpdateFlowFixture.h"

namespace krd::test
{
namespace
{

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
        // The release must be published before the check is clicked, or there would be nothing to
        // find.
        publish ("0.2.6", installer);
        click (probe.gearButton());
        click (probe.settingsPanel().checkButton);
        ASSERT_TRUE (waitFor ([&] { return ! probe.updateCheckRunning(); }));
        ASSERT_TRUE (probe.availableUpdate().has_value());
    }

    juce::File downloaded() const { return updateFolder().getChildFile (installer.getFileName()); }
    // The test installer leaves this file when it runs, which is how a test sees that it was
    // started.
    juce::File marker() const { return updateFolder().getChildFile ("ran"); }

    // Gives the exact notice for one percent, such as "Downloading version 0.2.6 · 42 %", in the
    // language the window uses.
    juce::String progressNotice (MainComponentTestAccess& probe, int percent)
    {
        return text (probe, "Descargando versión ", "Downloading version ") + "0.2.6"
             + juce::String::fromUTF8 (" · ") + juce::String (percent) + " %";
    }

    juce::File installer { makeInstaller ("KRDSoftwareCenter-0.2.6.exe", 400000) };
    std::unique_ptr<QuitRecorder> application;
};

TEST_F (SelfUpdate, DownloadsWithRisingPercentsStartsTheInstallerAndQuits)
{
    MainComponent component (false);
    MainComponentTestAccess probe (component);
    findRelease (probe);

    // Calling the handler directly runs it at once, so the checks below see the panel before any
    // further message is pumped.
    probe.settingsPanel().downloadButton.onClick();

    EXPECT_TRUE (probe.updateDownloadRunning());
    EXPECT_FALSE (probe.settingsPanel().downloadButton.isVisible());
    EXPECT_TRUE (probe.settingsPanel().progressBar.isVisible());
    EXPECT_FALSE (probe.settingsPanel().checkButton.isEnabled());

    std::vector<int> percents;
    auto lastNotice = juce::String();
    // Turns a changed notice back into its number by comparing it with the notices for 0 to 100.
    // Texts that are not progress add nothing, and an unchanged notice is not counted twice.
    const auto noteProgress = [&]
    {
        if (probe.settingsPanel().notice != lastNotice)
        {
            lastNotice = probe.settingsPanel().notice;
            for (int percent = 0; percent <= 100; ++percent)
                if (lastNotice == progressNotice (probe, percent))
                    percents.push_back (percent);
        }
    };

    // Pumping for one millisecond at a time gives the notices a chance to be seen one by one, and
    // the round limit ends a download that hangs.
    for (int round = 0; round < 20000 && probe.updateDownloadRunning(); ++round)
    {
        noteProgress();
        pumpMessages (1);
    }

    ASSERT_FALSE (probe.updateDownloadRunning());

    ASSERT_FALSE (percents.empty());
    EXPECT_EQ (percents.front(), 0);
    // Finds the first neighbours where the left is not smaller than the right. For 0, 5, 5 that is
    // the pair of fives, so reaching the end means strictly rising values.
    EXPECT_TRUE (std::adjacent_find (percents.begin(), percents.end(), std::greater_equal<int>()) == percents.end())
        << "every percent above the one before";

    EXPECT_EQ (probe.settingsPanel().notice,
               text (probe, "Instalador verificado. Autoriza la instalación para completar y reiniciar.",
                     "Installer verified. Authorize installation to complete and restart."));
    EXPECT_TRUE (application->quitRequested);
    EXPECT_TRUE (downloaded().hasIdenticalContentTo (installer));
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
