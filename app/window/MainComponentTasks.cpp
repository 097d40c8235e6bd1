#include "app/window/MainComponent.h"

#include "platform/MonotonicClock.h"
#include "services/backend/ApiClient.h"

#include <utility>

namespace krd
{

namespace
{
// Whatever a worker throws ends its task with the failure text instead of ending the program.
MainComponent::Result runGuarded (ApiClient& client, const std::function<MainComponent::Result (ApiClient&)>& worker)
{
    try
    {
        return worker (client);
    }
    catch (...)
    {
    }

    MainComponent::Result failed;
    failed.message = juce::String::fromUTF8 ("La operación no pudo completarse.");
    // Failure of a worker is not a sign-out: while the client still holds a token the session
    // stays, and applyTaskResult keeps the PLUS list and player.
    failed.signedIn = client.getToken().isNotEmpty();
    return failed;
}

// An explicit message outranks an error, and the general line for the session state appears only
// when both are empty.
juce::String statusLineFor (const MainComponent::Result& result)
{
    if (result.message.isNotEmpty())
        return result.message;

    if (result.error.isNotEmpty())
        return result.error;

    return result.signedIn ? juce::String ("Biblioteca sincronizada.")
                           : juce::String::fromUTF8 ("Inicia sesión para gestionar tus productos.");
}
} // namespace

void copyResponse (MainComponent::Result& result, ApiResponse&& response)
{
    result.httpStatus = response.status;
    result.json = std::move (response.json);
    result.error = std::move (response.error);
}

bool replySucceeded (const ApiResponse& response)
{
    return response.status >= 200 && response.status <= 299 && response.error.isEmpty();
}

bool replySucceeded (const MainComponent::Result& result)
{
    return replySucceeded (ApiResponse { result.httpStatus, {}, result.error });
}

void MainComponent::runBackendTask (juce::String statusText, TaskWorker worker)
{
    // A request made during another task is dropped, not queued, so callers that need it must ask
    // again later.
    if (busy)
        return;

    busy = true;
    statusLabel.setText (statusText, juce::dontSendNotification);
    updateSignInControls();
    rebuildPage();

    backendPool.addJob ([owner = SafePointer<MainComponent> (this), client = apiClient, worker = std::move (worker)]
    {
        runTaskJob (owner, *client, worker);
    });
}

void MainComponent::runTaskJob (SafePointer<MainComponent> owner, ApiClient& client, const TaskWorker& worker)
{
    // The worker runs while the capture is being initialised, which is still on the pool thread.
    // Only the finished result travels to the message thread.
    juce::MessageManager::callAsync ([owner, result = runGuarded (client, worker)]() mutable
    {
        if (auto* component = owner.getComponent())
            component->applyTaskResult (std::move (result));
    });
}

void MainComponent::applyTaskResult (Result result)
{
    const auto newSignIn = ! signedIn && result.signedIn;

    busy = false;
    downloadRunning = false;
    signedIn = result.signedIn;

    if (! signedIn)
        forgetPlusList();

    if (result.isPlusResult)
        adoptPlusList (result);

    if (result.mediaSource != nullptr)
        openPlayerWindow (result);

    if (result.isClubResult)
    {
        clubState = result.club;
        clubCheckedAt = monotonicMilliseconds();
    }

    adoptSessionOutcome (result);

    adoptLibrary (result);

    if (result.leaveFreePage)
        showFree = false;

    const auto challengeId = result.json["challenge_id"].toString();
    if (challengeId.isNotEmpty())
        pendingChallengeId = challengeId;

    const auto email = result.json["email"].toString();
    if (email.isNotEmpty())
        accountEmail = email;

    statusLabel.setText (statusLineFor (result), juce::dontSendNotification);

    updateSignInControls();
    rebuildPage();
    resized();
    repaint();

    startFollowUps (newSignIn, result.isClubResult, result.isPlusResult);
}

void MainComponent::forgetPlusList()
{
    closePlayerWindow();
    plusVideos.clear();
    plusLoaded = false;
    plusNotice.clear();
    requestedThumbnails.clear();
    thumbnailLru.clear();
    ++plusGeneration;
}

void MainComponent::adoptLibrary (Result& result)
{
    if (result.products.empty())
        return;

    // A library that could not be fetched while the session goes on says nothing about what the
    // account owns: the cards keep what they knew, with the installations found now.
    if (result.libraryFailed && result.signedIn && ! products.empty())
    {
        for (auto& record : products)
            for (const auto& detected : result.products)
                if (detected.info.slug == record.info.slug)
                {
                    record.installed = detected.installed;
                    break;
                }

        return;
    }

    products = std::move (result.products);
}

void MainComponent::adoptSessionOutcome (const Result& result)
{
    if (result.signedIn)
    {
        pendingChallengeId.clear();
        passwordEditor.clear();
        return;
    }

    // A club result has just set these two fields, so they are cleared only for other results that
    // end signed out.
    if (! result.isClubResult)
    {
        clubState = juce::var();
        clubCheckedAt = 0;
    }

    // A refused code or session sends the code form back to its e-mail step.
    if (result.httpStatus == 401)
    {
        pendingChallengeId.clear();
        passwordEditor.clear();
    }
}

void MainComponent::startFollowUps (bool newSignIn, bool clubResult, bool plusResult)
{
    if (newSignIn)
    {
        checkClubStatus();
        // The PLUS load is noted as owed and waits for the club result, because runBackendTask
        // would drop it while the club check is busy.
        plusLoadOwed = showPlus;

        if (plusLoadOwed)
            return;
    }

    // The exchange settles the debt with the first club result, even if the user has since left
    // the PLUS page or lost the session.
    if (clubResult && std::exchange (plusLoadOwed, false) && signedIn && showPlus)
        loadPlusLibrary();

    if (plusResult)
        loadVisibleThumbnails();
}

} // namespace krd
