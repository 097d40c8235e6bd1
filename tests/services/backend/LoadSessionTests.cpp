/*
 * Checks what ApiClient::loadSession does to the token in memory and to the stored entry. A row
 * signs the client in with one token, replaces or removes the entry, loads, and compares both
 * places. A valid entry is adopted and stays; an unusable one signs the client out, and keepStored
 * decides whether it is also deleted. Loading succeeds in all these cases, so only the token tells
 * whether there is a session.
 */
#include "tests/services/backend/SignInReply.h"
#include "tests/services/backend/StoredSessionFixture.h"

namespace krd::test
{
namespace
{

enum class Entry { none, expired, expiredAsText, notJson, malformedToken, valid };

struct LoadCase
{
    const char* label;
    Entry entry;
    // Passed to loadSession: true leaves an unusable entry where it is, false removes it.
    bool keepStored;
    juce::String expectedToken;  // after loading, with the client holding tokenOf ('1') before
    bool entryRemains;
};

const auto earlierToken = tokenOf ('1');
// Has to use a letter: malformedToken upper-cases it, and a digit such as '1' would come out
// unchanged and still valid.
const auto storedToken = tokenOf ('b');

juce::String entryText (Entry entry)
{
    const auto now = juce::Time::currentTimeMillis() / 1000;

    switch (entry)
    {
        // One second in the past, so a delay before loading cannot change the outcome.
        case Entry::expired:        return juce::JSON::toString (signInReply (storedToken, now - 1), true);
        case Entry::expiredAsText:  return juce::JSON::toString (signInReply (storedToken, juce::String (now - 1)), true);
        // Carries a valid token, so a loader that searched the text instead of parsing it would be
        // noticed.
        case Entry::notJson:        return "token=" + storedToken;
        // The expiry lies ahead, which leaves the token as the only reason for refusal.
        case Entry::malformedToken: return juce::JSON::toString (signInReply (storedToken.toUpperCase(), now + 3600), true);
        case Entry::valid:          return juce::JSON::toString (signInReply (storedToken, now + 3600), true);
        // Falls through to the empty text, which the test takes as the order to remove the entry.
        case Entry::none:           break;
    }

    return {};
}

class LoadSessionRule : public StoredSessionTest,
                        public ::testing::WithParamInterface<LoadCase>
{
};

TEST_P (LoadSessionRule, AdoptsValidEntriesAndCleansUpOnlyWhenOwning)
{
    const auto& param = GetParam();
    // This also writes an entry, so the case without one has to delete it below.
    ASSERT_TRUE (client->setSession (signInReply (earlierToken, juce::Time::currentTimeMillis() / 1000 + 3600)).wasOk());

    const auto text = entryText (param.entry);

    if (text.isEmpty())
        ASSERT_TRUE (CredentialStore::remove (client->getSessionKey()).wasOk());
    else
        store (text);

    const auto result = client->loadSession (param.keepStored);

    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (client->getToken(), param.expectedToken);
    EXPECT_EQ (storedText(), param.entryRemains ? text : juce::String());
}

// With nothing stored, the owning client keeps earlierToken while the reading one drops it and
// follows the store.
INSTANTIATE_TEST_SUITE_P (Entries, LoadSessionRule, ::testing::Values (
    LoadCase { "noneOwning",             Entry::none,           false, earlierToken, false },
    LoadCase { "noneReading",            Entry::none,           true,  {},           false },
    LoadCase { "expiredOwning",          Entry::expired,        false, {},           false },
    LoadCase { "expiredReading",         Entry::expired,        true,  {},           true },
    LoadCase { "expiredAsTextOwning",    Entry::expiredAsText,  false, {},           false },
    LoadCase { "notJsonOwning",          Entry::notJson,        false, {},           false },
    LoadCase { "notJsonReading",         Entry::notJson,        true,  {},           true },
    LoadCase { "malformedTokenOwning",   Entry::malformedToken, false, {},           false },
    LoadCase { "malformedTokenReading",  Entry::malformedToken, true,  {},           true },
    LoadCase { "validOwning",            Entry::valid,          false, storedToken,  true },
    LoadCase { "validReading",           Entry::valid,          true,  storedToken,  true }),
    [] (const auto& info) { return std::string (info.param.label); });

TEST_F (StoredSessionTest, FreshClientWithNothingStoredStaysSignedOut)
{
    EXPECT_TRUE (client->loadSession (false).wasOk());
    EXPECT_TRUE (client->getToken().isEmpty());
}

} // namespace
} // namespace krd::test
