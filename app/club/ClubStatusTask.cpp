#include "app/club/ClubStatusTask.h"

#include "app/club/ClubTexts.h"
#include "app/tasks/AccountTasks.h"
#include "services/backend/ApiClient.h"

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

    // The library comes along for the versions the membership's plug-ins are offered in; the record
    // keeps the membership's reply. Without the library the page still has the catalogue and the
    // installations found here.
    const auto library = signedInAtStart ? fetchLibrary (client, result) : ApiResponse();

    result.signedIn = client.getToken().isNotEmpty();

    if (! clubAnswered)
        result.message = result.error;
    else if (signedInAtStart && ! result.signedIn)
        result.message = library.error;  // the library request ended the session
    else if (signedInAtStart)
        result.message = clubText (languageIndex, (bool) result.club["available"] ? "consulted" : "unavailable");

    return result;
}

} // namespace krd
