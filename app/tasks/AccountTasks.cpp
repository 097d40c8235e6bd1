#include "app/tasks/AccountTasks.h"

#include "app/library/LibraryModel.h"
#include "services/backend/ApiClient.h"
#include "services/backend/RequestBody.h"
#include "services/install/InstallRecovery.h"

namespace krd
{

namespace
{
using Result = MainComponent::Result;

// Signed out there is nothing to ask the server: the catalogue alone, installations detected again.
void fetchLibraryWhenSignedIn (ApiClient& client, Result& result)
{
    if (client.getToken().isNotEmpty())
        copyResponse (result, fetchLibrary (client, result));
    else
        result.products = buildLibrary ({});
}

// Takes the sign-in reply of the last request as the session. A reply the client refuses is
// withdrawn on the server and leaves no session behind here.
void adoptSignInReply (ApiClient& client, Result& result)
{
    const auto adopted = client.setSession (result.json);

    if (adopted.wasOk())
    {
        copyResponse (result, fetchLibrary (client, result));
        return;
    }

    client.withdrawSession (result.json);
    client.clearSession();
    result.message = adopted.getErrorMessage();
}

// Has to come last in a task, because loading, adopting or clearing a session changes the token.
Result finished (ApiClient& client, Result result)
{
    result.signedIn = client.getToken().isNotEmpty();
    return result;
}
} // namespace

ApiResponse fetchLibrary (ApiClient& client, Result& result)
{
    auto response = client.request ("GET", "/library", makeObject ({ { "platform", platformName() } }));
    result.libraryFailed = ! replySucceeded (response);
    result.products = buildLibrary (result.libraryFailed ? juce::var() : response.json);
    return response;
}

Result startupTask (ApiClient& client)
{
    // A plug-in installation killed halfway is finished before anything is detected.
    recoverInterruptedInstalls();

    Result result;
    const auto loaded = client.loadSession (false);

    if (loaded.failed())
        result.message = loaded.getErrorMessage();

    fetchLibraryWhenSignedIn (client, result);
    return finished (client, std::move (result));
}

Result refreshLibraryTask (ApiClient& client)
{
    Result result;
    fetchLibraryWhenSignedIn (client, result);
    return finished (client, std::move (result));
}

Result passwordSignInTask (ApiClient& client, const juce::String& identifier, const juce::String& password)
{
    Result result;
    copyResponse (result, client.request ("POST", "/auth/login",
                                          makeObject ({ { "identifier", identifier }, { "password", password } })));

    // A 404 on the login route is explained as a server without password sign-in, since the route
    // takes no id that could be unknown.
    if (result.httpStatus == 404)
        result.message = juce::String::fromUTF8 (
            "El servidor TOLVAK necesita actualizar krd-center-api para admitir usuario y contraseña.");

    if (replySucceeded (result))
        adoptSignInReply (client, result);

    return finished (client, std::move (result));
}

// Serves both steps of the code sign-in. An empty challenge id means the first step, where the
// code argument is ignored.
Result emailCodeSignInTask (ApiClient& client, const juce::String& email, const juce::String& code,
                            const juce::String& challengeId)
{
    Result result;
    const auto requestingCode = challengeId.isEmpty();

    if (requestingCode)
        copyResponse (result, client.request ("POST", "/auth/start", makeObject ({ { "email", email } })));
    else
        copyResponse (result, client.request ("POST", "/auth/verify",
                                              makeObject ({ { "challenge_id", challengeId }, { "code", code } })));

    if (replySucceeded (result))
    {
        // Mailing a code creates no session, so the first step ends with a message only; the
        // verify reply carries the session to adopt.
        if (requestingCode)
            result.message = juce::String::fromUTF8 ("Código enviado. Revisa también la carpeta de spam.");
        else
            adoptSignInReply (client, result);
    }

    return finished (client, std::move (result));
}

Result signOutTask (ApiClient& client)
{
    Result result;
    copyResponse (result, client.request ("POST", "/auth/logout", makeObject ({})));

    // A 401 counts as signed out. After another failure the local session and the record's library
    // are left alone, so the user stays signed in and can try again.
    if (replySucceeded (result) || result.httpStatus == 401)
    {
        const auto cleared = client.clearSession();
        // The catalogue library is built even if clearing fails; the message then gives that
        // error.
        result.message = cleared.failed() ? cleared.getErrorMessage() : juce::String ("Sesion cerrada.");
        result.products = buildLibrary ({});
    }

    return finished (client, std::move (result));
}

} // namespace krd
