#include "services/backend/ApiClient.h"

#include "platform/CredentialStore.h"
#include "services/backend/RequestBody.h"
#include "services/guards/JsonGuard.h"

namespace krd
{

namespace
{
    bool isSessionToken (const juce::String& text)
    {
        return text.length() == 64 && text.containsOnly ("0123456789abcdef");
    }

    // "expires_at" comes as a number or as a text of digits; anything else never lies ahead.
    juce::int64 readExpiry (const juce::var& expiresAt)
    {
        if (! expiresAt.isString())
            return static_cast<juce::int64> (expiresAt);

        const auto text = expiresAt.toString();
        return text.isNotEmpty() && text.containsOnly ("0123456789") ? text.getLargeIntValue() : 0;
    }

    bool isUnexpired (const juce::var& session)
    {
        return juce::Time::currentTimeMillis() / 1000 < readExpiry (session["expires_at"]);
    }
}

juce::Result ApiClient::setSession (const juce::var& signInReply)
{
    const auto replyToken = signInReply["token"].toString();

    if (! isSessionToken (replyToken) || ! isUnexpired (signInReply))
        return juce::Result::fail ("El servidor no ha emitido una sesion valida.");

    auto stored = juce::JSON::toString (signInReply, true, 15);

    // Windows holds at most 2560 bytes a secret: a longer reply keeps what loadSession reads back.
    if (stored.getNumBytesAsUTF8() > CredentialStore::maxValueBytes())
        stored = juce::JSON::toString (makeObject ({ { "token", replyToken }, { "expires_at", signInReply["expires_at"] } }), true, 15);

    const auto written = CredentialStore::write (sessionKey, stored);

    if (written.wasOk())
        token = replyToken;

    return written;
}

ApiResponse ApiClient::withdrawSession (const juce::var& refusedReply)
{
    // Only a text of the token's form goes into the header line.
    const auto refusedToken = refusedReply["token"].toString();
    return send ("POST", "/auth/logout", juce::var(), false, isSessionToken (refusedToken) ? refusedToken : juce::String());
}

juce::Result ApiClient::loadSession (bool keepStored)
{
    if (keepStored)
        token.clear();

    juce::String stored;
    const auto readResult = CredentialStore::read (sessionKey, stored);

    if (readResult.failed())
        return readResult;

    // The entry may have been changed outside the program; a refused text counts as unreadable.
    juce::var session;
    parseGuardedJson (stored, session);

    if (isUnexpired (session))
    {
        const auto storedToken = session["token"].toString();

        if (! isSessionToken (storedToken))
            return discardSession (keepStored);

        token = storedToken;
        return juce::Result::ok();
    }

    if (stored.isNotEmpty())
        return discardSession (keepStored);

    return juce::Result::ok();
}

juce::Result ApiClient::discardSession (bool keepStored)
{
    token.clear();
    return keepStored ? juce::Result::ok() : CredentialStore::remove (sessionKey);
}

juce::Result ApiClient::clearSession()
{
    token.clear();
    return CredentialStore::remove (sessionKey);
}

void ApiClient::cancel()
{
    cancelled = true;

    std::shared_ptr<HttpStream> stream;

    {
        std::lock_guard<std::mutex> guard (streamLock);
        stream = activeStream;
    }

    if (stream != nullptr)
        stream->cancel();
}

} // namespace krd
