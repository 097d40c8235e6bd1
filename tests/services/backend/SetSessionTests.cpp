/*
 * Covers how ApiClient::setSession accepts a sign-in reply, and how clearSession undoes it. A
 * reply needs a token of 64 lower-case hex digits and an expiry still ahead; it then becomes both
 * the token in memory and the stored entry. A refused reply changes neither, so validation has to
 * come before either is written. The stored entry is the whole reply, which a second client for
 * the same base URL can load.
 */
#include "tests/services/backend/SignInReply.h"
#include "tests/services/backend/StoredSessionFixture.h"

namespace krd::test
{
namespace
{

struct SignInCase
{
    const char* label;
    juce::String token;
    juce::int64 secondsFromNow;
    bool accepted;
};

class SetSessionRule : public StoredSessionTest,
                       public ::testing::WithParamInterface<SignInCase>
{
};

TEST_P (SetSessionRule, AdoptsOnlyValidUnexpiredReplies)
{
    const auto& param = GetParam();
    // The rows with 1 and 0 lie on either side of the boundary, so the clock must not move on to
    // another second between here and the check in setSession.
    const auto reply = signInReply (param.token, nowSecondsWithMargin() + param.secondsFromNow);

    const auto result = client->setSession (reply);

    if (param.accepted)
    {
        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_EQ (client->getToken(), param.token);
        EXPECT_EQ (juce::JSON::parse (storedText())["token"].toString(), param.token);
    }
    else
    {
        EXPECT_EQ (result.getErrorMessage(), "El servidor no ha emitido una sesion valida.");
        EXPECT_TRUE (client->getToken().isEmpty());
        EXPECT_TRUE (storedText().isEmpty());
    }
}

// An expiry equal to the current second already counts as expired. Index 63 is the last of the 64
// digits, so notHex catches a check that stops one short. The capital "A" is a hex digit but is
// refused all the same, and 63 and 65 digits enclose the one accepted length.
INSTANTIATE_TEST_SUITE_P (Replies, SetSessionRule, ::testing::Values (
    SignInCase { "valid", tokenOf ('0'), 3600, true },
    SignInCase { "oneSecondAhead", tokenOf ('f'), 1, true },
    SignInCase { "expiresThisSecond", tokenOf ('f'), 0, false },
    SignInCase { "expired", tokenOf ('f'), -3600, false },
    SignInCase { "oneCapitalDigit", tokenOf ('a').replaceSection (10, 1, "A"), 3600, false },
    SignInCase { "notHex", tokenOf ('a').replaceSection (63, 1, "g"), 3600, false },
    SignInCase { "63Digits", tokenOf ('a').dropLastCharacters (1), 3600, false },
    SignInCase { "65Digits", tokenOf ('a') + "a", 3600, false },
    SignInCase { "empty", {}, 3600, false }),
    [] (const auto& info) { return std::string (info.param.label); });

TEST_F (StoredSessionTest, ExpiryGivenAsTextOfDigitsCounts)
{
    const auto reply = signInReply (tokenOf ('b'), juce::String (nowSecondsWithMargin() + 60));

    EXPECT_TRUE (client->setSession (reply).wasOk());
    EXPECT_EQ (client->getToken(), tokenOf ('b'));
}

TEST_F (StoredSessionTest, ReplyWithoutExpiryIsRefused)
{
    // Built directly because signInReply takes an expiry. A missing one must not be read as a
    // session without end.
    const auto reply = makeObject ({ { "token", tokenOf ('b') } });

    EXPECT_EQ (client->setSession (reply).getErrorMessage(), "El servidor no ha emitido una sesion valida.");
    EXPECT_TRUE (storedText().isEmpty());
}

TEST_F (StoredSessionTest, RefusedReplyKeepsTheSessionInPlace)
{
    ASSERT_TRUE (client->setSession (validSignInReply ('1')).wasOk());
    const auto storedBefore = storedText();

    // Zero is the start of 1970, long past; the token is well formed, so the expiry alone causes
    // the refusal.
    EXPECT_TRUE (client->setSession (signInReply (tokenOf ('2'), 0)).failed());

    EXPECT_EQ (client->getToken(), tokenOf ('1'));
    EXPECT_EQ (storedText(), storedBefore);
}

TEST_F (StoredSessionTest, WholeReplyIsStoredOnOneLineAndLoadedByAnotherClient)
{
    const auto user = makeObject ({ { "email", juce::String::fromUTF8 ("núria@example.com") },
                                    { "display_name", juce::String::fromUTF8 ("Núria") } });
    const auto reply = makeObject ({ { "token", tokenOf ('c') },
                                     { "expires_at", juce::Time::currentTimeMillis() / 1000 + 3600 },
                                     { "email", juce::String::fromUTF8 ("núria@example.com") },
                                     { "user", user },
                                     { "ratio", 0.125 } });

    ASSERT_TRUE (client->setSession (reply).wasOk());

    const auto text = storedText();
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto stored = juce::JSON::parse (text);
    EXPECT_EQ (stored["email"].toString(), juce::String::fromUTF8 ("núria@example.com"));
    EXPECT_EQ (stored["user"]["display_name"].toString(), juce::String::fromUTF8 ("Núria"));
    // 0.125 is exactly 1/8 in binary, so a difference could only come from writing or reading the
    // text.
    EXPECT_DOUBLE_EQ ((double) stored["ratio"], 0.125);
    EXPECT_EQ ((juce::int64) stored["expires_at"], (juce::int64) reply["expires_at"]);

    // The extra slash is trimmed before the key is taken, so this client finds the same entry.
    ApiClient sameBackend (client->getBaseUrl() + "/");
    EXPECT_TRUE (sameBackend.loadSession (true).wasOk());
    EXPECT_EQ (sameBackend.getToken(), tokenOf ('c'));
}

TEST_F (StoredSessionTest, ClearSessionForgetsTokenAndEntry)
{
    ASSERT_TRUE (client->setSession (validSignInReply()).wasOk());

    EXPECT_TRUE (client->clearSession().wasOk());

    EXPECT_TRUE (client->getToken().isEmpty());
    EXPECT_TRUE (storedText().isEmpty());
}

TEST_F (StoredSessionTest, ClearSessionWithNothingStoredSucceeds)
{
    // Removing an entry that does not exist counts as success, so signing out twice is no error.
    EXPECT_TRUE (client->clearSession().wasOk());
    EXPECT_TRUE (client->getToken().isEmpty());
}

} // namespace
} // namespace krd::test
