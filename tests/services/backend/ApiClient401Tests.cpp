/*
 * Checks what the client forgets when the server answers 401. Two things can go: the token in
 * memory and the session in the store. Each case signs in, scripts one kind of 401 reply, sends a
 * request and compares both with what they were. A reply that arrived whole clears the token, even
 * if it is not JSON, while one that is too large or cut short leaves everything in place.
 */
#include "tests/services/backend/ApiClientFixture.h"

namespace krd::test
{
namespace
{

struct UnauthorisedCase
{
    const char* label;
    // A function, so that the reply is built when the test runs.
    TestReply (*reply)();
    // Passed to request() as its last argument. It protects only the stored session; the token is
    // cleared all the same.
    bool keepStoredSessionOn401;
    juce::String expectedError;
    bool tokenCleared;
    bool storedSessionKept;
};

class ApiClientUnauthorised : public ApiClientTest,
                              public ::testing::WithParamInterface<UnauthorisedCase>
{
};

TEST_P (ApiClientUnauthorised, ForgetsTheSessionOnlyAfterAWholeReply)
{
    const auto& param = GetParam();
    signIn();
    // Taken before the request, so that a kept session can be compared with its exact earlier
    // content.
    const auto storedBefore = storedSession();
    backend->script ("/club", param.reply());

    const auto response = client->request ("GET", "/club", {}, param.keepStoredSessionOn401);

    EXPECT_EQ (response.status, 401);
    EXPECT_EQ (response.error, param.expectedError);
    // Compares two truth values, so a token cleared by mistake fails just like one kept by
    // mistake.
    EXPECT_EQ (client->getToken().isEmpty(), param.tokenCleared);
    EXPECT_EQ (storedSession(), param.storedSessionKept ? storedBefore : juce::String());
}

// These texts are compared in full with the client's error, so they must match its wording letter
// by letter.
const juce::String tooLarge ("Respuesta demasiado grande.");
const juce::String interrupted ("La solicitud se interrumpio o agoto su tiempo.");
const juce::String notJson ("La API no ha devuelto JSON valido. El backend puede no estar instalado.");

TestReply expired()          { return TestReply().withStatus (401).withMessage ("Session expired"); }
TestReply expiredAsText()    { return TestReply().withStatus (401).withBody ("Unauthorized"); }
// 1048577 is one byte more than a mebibyte (1048576).
TestReply expiredTooLarge()  { return TestReply().withStatus (401).withBodySize (1048577); }
// Announces 4096 bytes but sends fewer, so the client sees the reply break off.
TestReply expiredCutShort()  { return TestReply().withStatus (401).withMessage ("Session expired").withContentLength (4096); }

// The last two cases keep the stored session although their flag is false: an incomplete reply is
// no reason to forget it.
INSTANTIATE_TEST_SUITE_P (Replies, ApiClientUnauthorised, ::testing::Values (
    UnauthorisedCase { "json",                expired,         false, "Session expired", true,  false },
    UnauthorisedCase { "jsonKeepingStore",    expired,         true,  "Session expired", true,  true },
    UnauthorisedCase { "notJson",             expiredAsText,   false, notJson,           true,  false },
    UnauthorisedCase { "notJsonKeepingStore", expiredAsText,   true,  notJson,           true,  true },
    UnauthorisedCase { "tooLarge",            expiredTooLarge, false, tooLarge,          false, true },
    UnauthorisedCase { "cutShort",            expiredCutShort, false, interrupted,       false, true }),
    [] (const auto& info) { return std::string (info.param.label); });

TEST_F (ApiClientTest, UnauthorisedWhileSignedOutLeavesNothingBehind)
{
    backend->script ("/library", TestReply().withStatus (401).withMessage ("No session"));

    const auto response = client->request ("GET", "/library", {});

    EXPECT_EQ (response.error, "No session");
    EXPECT_TRUE (client->getToken().isEmpty());
    EXPECT_TRUE (storedSession().isEmpty());
}

} // namespace
} // namespace krd::test
