/*
 * Starts a product download as a background task and shows the progress and install stage that its
 * worker posts back.
 */
#include "app/window/MainComponent.h"

#include "app/look/LocalText.h"
#include "app/tasks/DownloadProductTask.h"

namespace krd
{

void MainComponent::startDownload (int index, bool downloadOnly, bool viaClub)
{
    // Tested before anything changes: runBackendTask drops a request while busy, which would leave
    // downloadRunning set with no download behind it.
    if (busy || index < 0 || (size_t) index >= products.size())
        return;

    const auto product = products[(size_t) index];
    downloadRunning = true;
    progress = 0.0;
    updateSignInControls();

    const auto startText = (downloadOnly ? localText (isSpanish, "Descargando ", "Downloading ")
                                         : localText (isSpanish, "Descargando e instalando ", "Downloading and installing "))
                           + product.info.name + "...";

    runBackendTask (startText, DownloadProductTask (product, this, isSpanish, downloadOnly, viaClub, products));
}

void MainComponent::showDownloadProgress (double value)
{
    progress = value;
    repaint();
}

void MainComponent::showInstallStage (const juce::String& text)
{
    // A value below 0 makes the JUCE bar show activity without a percentage.
    progress = -1.0;
    statusLabel.setText (text, juce::dontSendNotification);
}

} // namespace krd
