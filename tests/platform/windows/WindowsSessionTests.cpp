#include "platform/CredentialStore.h"
#include "services/backend/ApiClient.h"

#include <gtest/gtest.h>

namespace krd::test
{
namespace
{

juce::var signInReply (int paddingBytes)
{
    auto* reply = new juce::DynamicObject();
    reply->setProperty ("token", juce::String::repeatedString ("ab", 32));
    reply->setProperty ("expires_at", (juce::int64) (juce::Time::currentTimeMillis() / 1000 + 3600));
    reply->setProperty ("user", juce::String::repeatedString ("x", paddingBytes));
    return juce::var (reply);
}

// Credential Manager holds at most 2560 bytes a secret, so a long sign-in reply is kept as the
// token and expiry that a later start reads back, instead of failing every sign-in.
TEST (WindowsSession, ASignInReplyLongerThanTheStoreHoldsStillSignsIn)
{
    for (const int padding : { 100, 5000 })
    {
        ApiClient client ("https://shop.tolvak.example/wp-json/krd-center/v1");
        const auto reply = signInReply (padding);
        ASSERT_TRUE (client.setSession (reply).wasOk()) << padding;

        juce::String stored;
        ASSERT_TRUE (CredentialStore::read (client.getSessionKey(), stored).wasOk());
        EXPECT_LE ((size_t) stored.getNumBytesAsUTF8(), CredentialStore::maxValueBytes());
        EXPECT_EQ (juce::JSON::parse (stored)["user"].toString().isNotEmpty(), padding < 1000) << padding;

        ApiClient restarted ("https://shop.tolvak.example/wp-json/krd-center/v1");
        ASSERT_TRUE (restarted.loadSession (false).wasOk());
        EXPECT_EQ (restarted.getToken(), reply["token"].toString()) << padding;
        EXPECT_TRUE (restarted.clearSession().wasOk());
    }
}

} // namespace
} // namespace krd::test
