#include "app/club/ClubStatusTask.h"

#include "app/club/ClubTexts.h"
#include "app/library/LibraryModel.h"
#include "services/backend/ApiClient.h"
#include "services/backend/RequestBody.h"

namespace krd
{

MainComponent::Result clubStatusTask (int languageIndex, ApiClient& client)
{
    MainComponent::Result result;
    const auto signedInAtStart = client.getToken().isNotEmpty();

    copyResponse (result, client.request ("GET", signedInAtStart ? "/club" : "/club/prices", juce::var(), false));
    result.isClubResult = true;

    const auto clubAnswered = replySucceeded (result);
    if (clubAnswered)
        result.club = result.json;

    const auto clubError = result.error;

    // The library comes along for the versions the membership's plug-ins are offered in; without it
    // the catalogue and the installations found here still fill the page.
    if (signedInAtStart)
    {
        copyResponse (result, client.request ("GET", "/library", makeObject ({ { "platform", platformName() } }), false));
        result.products = buildLibrary (replySucceeded (result) ? result.json : juce::var());
    }

    result.signedIn = client.getToken().isNotEmpty();

    if (! clubAnswered)
        result.message = clubError;
    else if (signedInAtStart)
        result.message = clubText (languageIndex, (bool) result.club["available"] ? "consulted" : "unavailable");

    return result;
}

} // namespace krd
