#pragma once

#include "app/window/MainComponent.h"
#include "services/backend/ApiResponse.h"

namespace krd
{

class ApiClient;

// The account workers of the task runner. Each runs on the backend pool with the shared client and
// the strings it was given, and reports through its record: the last response, the library and
// whether the client holds a session when it ends.

// The library step of a task: asks the server for the account's library and puts the products
// built from its reply into the record, or the catalogue alone with libraryFailed set when the
// request failed. The response is handed back for the task to copy or not.
ApiResponse fetchLibrary (ApiClient& client, MainComponent::Result& result);

// Restores the stored session (dropping one that is invalid or expired) and builds the library.
MainComponent::Result startupTask (ApiClient& client);

// Fetches the library when signed in; signed out, rebuilds the catalogue library.
MainComponent::Result refreshLibraryTask (ApiClient& client);

MainComponent::Result passwordSignInTask (ApiClient& client, const juce::String& identifier,
                                          const juce::String& password);

// Without a challenge id asks for a code to be mailed; with one, verifies the code.
MainComponent::Result emailCodeSignInTask (ApiClient& client, const juce::String& email,
                                           const juce::String& code, const juce::String& challengeId);

// Revokes the session on the server, then here; a session the server no longer knows goes too.
MainComponent::Result signOutTask (ApiClient& client);

} // namespace krd
