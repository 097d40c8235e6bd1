/*
 * Drives the settings panel and the program's own update. A check job reads the manifest and
 * applyUpdateCheckResult stores the offered release in availableUpdate; downloadAppUpdate then
 * passes a copy of it to a second job, which downloads it, starts the installer and reports back.
 * The two running flags keep check and download from overlapping. They change on the message
 * thread, as does updateNotice, and refreshSettingsPanel carries them over to the controls.
 */
#include "app/window/MainComponent.h"

#include "app/look/LocalText.h"
#include "app/settings/GearButton.h"
#include "app/settings/JobExitCancel.h"
#include "app/settings/ProgramFacts.h"
#include "app/settings/SettingsPanel.h"
#include "services/catalogue/BuildSettings.h"
#include "services/update/UpdateDownload.h"
#include "services/update/UpdateManifest.h"

namespace krd
{

namespace
{
juce::String updateManifestUrl()
{
    return "https://" + buildSettings::shopHost() + "/wp-content/uploads/krd-center/updates/stable.json";
}

juce::File updateFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("KRD Software Center/Updates");
}

// The values are filled in by position, so their order must follow the fields of UpdateInfo.
UpdateInfo releaseOf (const UpdateCheckResult& result)
{
    return { result.version, result.url, result.sha256, result.filename, result.sizeBytes };
}
} // namespace

void MainComponent::openSettings()
{
    settingsOpen = true;
    settingsPanel->notice = updateNoticeText();
    refreshSettingsPanel();

    settingsPanel->setVisible (true);
    settingsPanel->toFront (false);
    // Raised after the panel, so that the gear stays on top of it and can still be reached.
    gearButton->toFront (false);
    // A headless component is never on screen, so nothing can take the focus there.
    if (settingsPanel->isShowing())
        settingsPanel->grabKeyboardFocus();

    repaint();
}

void MainComponent::closeSettings()
{
    settingsOpen = false;
    settingsPanel->notice.clear();
    settingsPanel->setVisible (false);
    repaint();
}

void MainComponent::refreshSettingsPanel()
{
    // Does nothing until both controls exist, so it may be called early while the window is being
    // set up.
    if (settingsPanel == nullptr || gearButton == nullptr)
        return;

    const auto s = isSpanish;
    auto& panel = *settingsPanel;
    const auto jobRunning = updateCheckRunning || updateDownloadRunning;

    panel.isSpanish = s;
    panel.appName = applicationName();
    panel.appVersion = applicationVersion();
    panel.systemName = systemName();
    panel.notice = updateNoticeText();

    panel.checkButton.setButtonText (localText (s, "Buscar actualizaciones", "Check for updates"));
    panel.checkButton.setEnabled (! jobRunning);
    panel.downloadButton.setButtonText (localText (s, "DESCARGAR E INSTALAR", "DOWNLOAD AND INSTALL"));
    // During a download the progress bar is shown in place of this button. During a check the
    // button stays visible if a release is known, but is disabled.
    panel.downloadButton.setVisible (availableUpdate.has_value() && ! updateDownloadRunning);
    panel.downloadButton.setEnabled (! jobRunning);
    panel.progressBar.setVisible (updateDownloadRunning);
    panel.closeButton.setButtonText (localText (s, "Cerrar", "Close"));
    gearButton->setTitle (localText (s, "Ajustes", "Settings"));
    panel.repaint();
}

juce::String MainComponent::updateNoticeText() const
{
    if (updateNotice.isNotEmpty())
        return updateNotice;

    return localText (isSpanish, "Pulsa Buscar actualizaciones para consultar la versión oficial.",
                      "Use Check for updates to check the official version.");
}

void MainComponent::checkForAppUpdate (bool interactive)
{
    // Both flags are tested because either job excludes the other. Setting the flag here, and not
    // in the job, also stops a second click before the job has started.
    if (updateCheckRunning || updateDownloadRunning)
        return;

    updateCheckRunning = true;

    // A check that is not interactive leaves the notice alone while it runs; its outcome is shown
    // just like that of an interactive one.
    if (interactive)
    {
        updateNotice = localText (isSpanish, "Consultando el canal oficial...", "Checking the official update channel...");
        refreshSettingsPanel();
    }

    backendPool.addJob ([owner = SafePointer<MainComponent> (this), version = applicationVersion(),
                         url = updateManifestUrl(), interactive]
    {
        updateCheckJob (owner, version, url, interactive);
    });
}

void MainComponent::updateCheckJob (SafePointer<MainComponent> owner, juce::String currentVersion,
                                    juce::String manifestUrl, bool interactive)
{
    // Lives on the stack of the job, so its cancel handle remains valid for the whole check.
    JobExitCancel cancel;
    auto result = checkForUpdate (manifestUrl, currentVersion, buildSettings::updatePublicKey(), false, cancel.get());

    juce::MessageManager::callAsync ([owner, result = std::move (result), interactive]() mutable
    {
        if (auto* component = owner.getComponent())
            component->applyUpdateCheckResult (std::move (result), interactive);
    });
}

void MainComponent::applyUpdateCheckResult (UpdateCheckResult result, bool)
{
    updateCheckRunning = false;

    // A failed check changes only the notice. A release found by an earlier check remains on
    // offer, and only an answer that the program is up to date withdraws it.
    if (result.error.failed())
    {
        updateNotice = result.error.getErrorMessage();
    }
    else if (result.updateAvailable)
    {
        availableUpdate = releaseOf (result);
        updateNotice = localText (isSpanish, "Nueva versión ", "New version ") + result.version
                     + localText (isSpanish, " disponible. Descarga verificada antes de instalar.",
                                  " available. Download will be verified before installation.");

        // An available update opens the panel by itself, even if the check was started silently.
        if (! settingsOpen)
            openSettings();
    }
    else
    {
        availableUpdate.reset();
        updateNotice = localText (isSpanish, "KRD Software Center está al día.", "KRD Software Center is up to date.");
    }

    refreshSettingsPanel();
}

void MainComponent::downloadAppUpdate()
{
    if (updateDownloadRunning || updateCheckRunning || ! availableUpdate.has_value())
        return;

    // Copied, not moved out, so availableUpdate still holds the release and the download button
    // returns if this attempt fails.
    auto release = *availableUpdate;
    updateDownloadRunning = true;
    updateNotice = localText (isSpanish, "Descargando versión ", "Downloading version ") + release.version
                 + juce::String::fromUTF8 (" · 0 %");
    settingsPanel->progress = 0.0;
    refreshSettingsPanel();

    // The target path must be built before the capture below moves the release away.
    auto target = updateFolder().getChildFile (release.filename);

    backendPool.addJob ([owner = SafePointer<MainComponent> (this), release = std::move (release), target]
    {
        selfUpdateJob (owner, release, target);
    });
}

void MainComponent::selfUpdateJob (SafePointer<MainComponent> owner, UpdateInfo info, juce::File target)
{
    JobExitCancel cancel;
    // Starts below zero so that the first report of 0 percent gets through.
    auto lastPercent = -1;

    // Whole percents that only rise: at most 101 progress calls reach the window per download.
    auto onSelfUpdateProgress = [owner, &info, &lastPercent] (double fraction)
    {
        // The fraction is cut, not rounded: 0.125 gives 12, a following 0.129 gives 12 again and
        // is dropped, and 0.131 gives 13 and is sent.
        const auto percent = juce::jlimit (0, 100, (int) (fraction * 100.0));

        if (percent <= lastPercent)
            return;

        lastPercent = percent;
        juce::MessageManager::callAsync ([owner, info, percent, fraction]
        {
            if (auto* component = owner.getComponent())
                component->applySelfUpdateProgress (info, percent, fraction);
        });
    };

    auto result = downloadUpdate (info, target, onSelfUpdateProgress, cancel.get(), false);

    // Launching takes place on the pool thread too, and its result replaces that of the download,
    // so a failed launch reaches the user by the same route as a failed download.
    if (result.wasOk() && ! cancel.get()->isCancelled())
        result = launchVerifiedInstaller (info, target);

    juce::MessageManager::callAsync ([owner, result, info]
    {
        if (auto* component = owner.getComponent())
            component->applySelfUpdateResult (result, info);
    });
}

// These messages are posted ahead of the final result from the same thread, so a late percentage
// does not overwrite the closing notice.
void MainComponent::applySelfUpdateProgress (const UpdateInfo& info, int percent, double fraction)
{
    settingsPanel->progress = fraction;
    updateNotice = localText (isSpanish, "Descargando versión ", "Downloading version ") + info.version
                 + juce::String::fromUTF8 (" · ") + juce::String (percent) + " %";
    refreshSettingsPanel();
}

void MainComponent::applySelfUpdateResult (juce::Result result, const UpdateInfo&)
{
    // Cleared before either refresh, because the panel hides the progress bar and enables its
    // buttons according to this flag.
    updateDownloadRunning = false;

    // After a failure the program keeps running with the error as its notice, and the release can
    // be tried again.
    if (result.failed())
    {
        updateNotice = result.getErrorMessage();
        refreshSettingsPanel();
        return;
    }

    updateNotice = localText (isSpanish, "Instalador verificado. Autoriza la instalación para completar y reiniciar.",
                              "Installer verified. Authorize installation to complete and restart.");
    refreshSettingsPanel();

    // Quitting comes last, when the notice is already in place. It goes through the application
    // object's own quit request, and is skipped when no such object exists.
    if (auto* application = juce::JUCEApplicationBase::getInstance())
        application->systemRequestedQuit();
}

} // namespace krd
