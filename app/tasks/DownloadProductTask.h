#pragma once

#include "app/window/MainComponent.h"
#include "services/download/ClubDownload.h"
#include "services/install/InstallOutcome.h"

#include <functional>
#include <vector>

namespace krd
{

class ApiClient;

// The worker of a product download: obtains the package ticket, downloads the package into the
// downloads folder, installs it (and the companion effect after the flagship instrument) and
// detects the installations again. Runs on the backend pool on copies of its own; reaches the
// window only through posted progress and stage calls.
class DownloadProductTask
{
public:
    // Copies are taken here, on the message thread. The library's server objects are cloned: the
    // worker writes into them while the window's records still share the originals.
    DownloadProductTask (const ProductRecord& productToFetch,
                         juce::Component::SafePointer<MainComponent> ownerToNotify,
                         bool spanishTexts,
                         bool onlyDownload,
                         bool throughClub,
                         const std::vector<ProductRecord>& library);

    MainComponent::Result operator() (ApiClient& client);

private:
    struct CompanionOutcome
    {
        juce::String note;      // empty when nothing went wrong
        bool installed = false;
    };

    void run (ApiClient& client, MainComponent::Result& result);
    bool obtainTicket (ApiClient& client, MainComponent::Result& result, ClubDownloadTicket& ticket) const;
    bool requestTicket (ApiClient& client, MainComponent::Result& result, ClubDownloadTicket& ticket) const;
    bool takesPackageFromReply() const;
    bool takeTicketFromReply (MainComponent::Result& result, ClubDownloadTicket& ticket) const;
    CompanionOutcome installCompanion (ApiClient& client) const;
    void finishInstallation (MainComponent::Result& result, const juce::String& version,
                             const InstallOutcome& outcome, const CompanionOutcome& companion);

    juce::File packageFolder() const;
    juce::File companionFolder() const;
    juce::String installedMessage (const InstallOutcome& outcome, bool detected) const;
    juce::String companionSuffix (const CompanionOutcome& companion) const;
    std::function<void (double)> progressPoster() const;
    void postInstallStage() const;

    ProductRecord product;
    juce::Component::SafePointer<MainComponent> owner;
    bool spanish;
    bool downloadOnly;
    bool viaClub;
    std::vector<ProductRecord> products;
};

} // namespace krd
