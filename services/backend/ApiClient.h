#pragma once

#include "platform/HttpStream.h"
#include "services/backend/ApiResponse.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace krd
{

class RequestWatchdog;

// Blocking JSON client of the REST backend at one base URL, holding the signed-in session.
// Requests, downloads and the session operations run on the one worker thread that owns the
// client; cancel() may come from any other thread and aborts the exchange in flight for good.
class ApiClient
{
public:
    explicit ApiClient (const juce::String& baseUrlToUse);

    // Sends "GET" (body as query parameters) or any other method (body as JSON) to baseUrl + path.
    ApiResponse request (const juce::String& method, const juce::String& path,
                         const juce::var& body, bool keepStoredSessionOn401 = false);

    // Adopts a sign-in reply carrying "token" and "expires_at", storing it whole first.
    juce::Result setSession (const juce::var& signInReply);

    // Adopts the stored session when valid. Only the client that owns the stored session passes
    // false, which also deletes an expired or unreadable entry.
    juce::Result loadSession (bool keepStored);

    // Signs out here and in the credential store.
    juce::Result clearSession();

    // Asks the server to revoke the session of a sign-in reply this client refused to adopt: one
    // "/auth/logout" carrying that reply's token, which the client itself never holds.
    ApiResponse withdrawSession (const juce::var& refusedReply);

    // Aborts the exchange in flight; every later request or download fails at once. Final.
    void cancel();

    // Downloads a package from an HTTPS ticket URL into target, reporting progress.
    juce::Result downloadToFile (const juce::String& url, const juce::File& target,
                                 std::function<void (double)> progress);

    const juce::String& getBaseUrl() const noexcept    { return baseUrl; }
    const juce::String& getToken() const noexcept      { return token; }
    const juce::String& getSessionKey() const noexcept { return sessionKey; }
    bool isCancelled() const noexcept                  { return cancelled; }

private:
    ApiResponse send (const juce::String& method, const juce::String& path, const juce::var& body,
                      bool keepStoredSessionOn401, const juce::String& bearerToken);
    ApiResponse exchange (HttpStream& stream, const RequestWatchdog& watchdog,
                          const juce::String& path, bool keepStoredSessionOn401);
    void forgetSessionAfter401 (bool keepStoredSessionOn401);
    juce::Result discardSession (bool keepStored);

    // The stream in flight is published so that cancel() can reach it.
    void publishActiveStream (std::shared_ptr<HttpStream> stream);
    void clearActiveStream();

    juce::String baseUrl;
    juce::String token;
    juce::String sessionKey;
    std::atomic<bool> cancelled { false };
    std::mutex streamLock;
    std::shared_ptr<HttpStream> activeStream;

    JUCE_DECLARE_NON_COPYABLE (ApiClient)
};

} // namespace krd
