/*
 * Does the periodic upkeep of the window: tops up thumbnails, drops a club confirmation that has
 * gone stale, refreshes the page about once a minute while signed in, and looks for installed
 * products again when the program returns to the foreground. The rescan works on a copy of the
 * products in the backend pool, and its findings are merged back on the message thread.
 */
#include "app/window/MainComponent.h"

#include "app/club/ClubAccess.h"
#include "services/detection/InstallationDetection.h"

#include <algorithm>

namespace krd
{

namespace
{
constexpr juce::int64 autoRefreshInterval = 60000;

bool sameInstallations (const std::vector<InstalledItem>& a, const std::vector<InstalledItem>& b)
{
    // Lists of different length are unequal, and the same items in another order also count as a
    // change.
    return std::equal (a.begin(), a.end(), b.begin(), b.end(), [] (const InstalledItem& x, const InstalledItem& y)
    {
        return x.path == y.path && x.format == y.format && x.version == y.version;
    });
}
} // namespace

void MainComponent::timerCallback()
{
    runTimerTick (juce::Process::isForegroundProcess(), juce::Time::currentTimeMillis());
}

void MainComponent::runTimerTick (bool foreground, juce::int64 nowMillis)
{
    if (showPlus && ! busy)
        loadVisibleThumbnails();

    dropStaleClubConfirmation();

    const bool cameToForeground = foreground && ! wasForeground;
    // Stored before the early returns, so a return to the foreground during a busy signed-in tick
    // is used up and does not trigger a rescan later.
    wasForeground = foreground;

    if (signedIn)
    {
        if (busy)
            return;

        // The comparison is strict: after 60000 ms nothing happens yet, after 60001 ms the page is
        // refreshed.
        if (foreground && nowMillis - lastAutoRefresh > autoRefreshInterval)
        {
            lastAutoRefresh = nowMillis;
            refreshCurrentPage();
            return;
        }
    }

    if (! busy && ! rescanRunning && cameToForeground)
        startRescan();
}

void MainComponent::dropStaleClubConfirmation()
{
    if (clubCheckedAt == 0 || krd::isClubAccessFresh (signedIn, clubState, clubCheckedAt))
        return;

    // Zero stands for no confirmation, so the next tick returns early and the page is rebuilt once
    // instead of on each tick.
    clubCheckedAt = 0;
    rebuildPage();
    resized();
    repaint();
}

void MainComponent::startRescan()
{
    rescanRunning = true;
    backendPool.addJob ([owner = SafePointer<MainComponent> (this), copy = products]() mutable
    {
        rescanJob (owner, std::move (copy));
    });
}

void MainComponent::rescanJob (SafePointer<MainComponent> owner, std::vector<ProductRecord> records)
{
    const auto listing = listInstallationFolders();

    for (auto& record : records)
        record.installed = detectInstalled (record.info, listing);

    juce::MessageManager::callAsync ([owner, renewed = std::move (records)]() mutable
    {
        if (auto* component = owner.getComponent())
            component->applyRescanResult (std::move (renewed));
    });
}

void MainComponent::applyRescanResult (std::vector<ProductRecord> renewed)
{
    rescanRunning = false;

    // A running task may be about to replace the products, so the findings are discarded rather
    // than merged.
    if (busy)
        return;

    bool changed = false;

    // Copied, not moved: a slug listed twice must find its fresh list again.
    for (auto& product : products)
        for (const auto& record : renewed)
            if (record.info.slug == product.info.slug && ! sameInstallations (product.installed, record.installed))
            {
                product.installed = record.installed;
                changed = true;
            }

    if (! changed)
        return;

    rebuildPage();
    resized();
    repaint();
}

} // namespace krd
