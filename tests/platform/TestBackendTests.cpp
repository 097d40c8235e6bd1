#include "platform/HttpStream.h"
#include "tests/support/TestBackend.h"

#include <gtest/gtest.h>

namespace krd::test
{

namespace
{
    struct Answer
    {
        // Stays 0 when no connection was made, which no real HTTP status can be.
        int status = 0;
        juce::String body;
    };

    Answer exchange (const juce::String& url, const juce::String& command = "GET")
    {
        HttpRequest request;
        request.url = url;
        request.command = command;

        // Every method except GET carries the two-byte body "{}", an empty JSON object.
        if (command != "GET")
            request.postData = juce::MemoryBlock ("{}", 2);

        auto stream = createHttpStream (request);

        if (! stream->connect())
            return {};

        juce::MemoryOutputStream body;
        char block[4096];

        // Zero and negative results both end the loop, so a body that breaks off early is returned
        // as far as it came.
        for (int numBytes; (numBytes = stream->read (block, sizeof (block))) > 0;)
            body.write (block, (size_t) numBytes);

        return { stream->getStatusCode(), body.toString() };
    }
}

class TestBackendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (backend.isRunning()) << backend.startFailure();
    }

    Answer call (const juce::String& apiPath, const juce::String& command = "GET")
    {
        return exchange (backend.baseUrl() + apiPath, command);
    }

    TestBackend backend;
};

TEST_F (TestBackendTest, DefaultsSignInAndServeAnEmptyLibrary)
{
    // The "{}" that exchange posts has neither an identifier nor a password.
    auto signIn = call ("/auth/login", "POST");
    EXPECT_EQ (signIn.status, 400) << "an empty sign-in is refused";

    HttpRequest request;
    request.url = backend.baseUrl() + "/auth/login";
    request.command = "POST";
    const juce::String credentials ("{\"identifier\":\"ana@example.com\",\"password\":\"x\"}");
    request.postData = juce::MemoryBlock (credentials.toRawUTF8(), credentials.getNumBytesAsUTF8());
    auto stream = createHttpStream (request);
    ASSERT_TRUE (stream->connect());
    char block[4096];
    auto numBytes = stream->read (block, sizeof (block));
    ASSERT_GT (numBytes, 0);

    auto reply = juce::JSON::parse (juce::String::fromUTF8 (block, numBytes));
    auto token = reply["token"].toString();
    EXPECT_EQ (token.length(), 64);
    EXPECT_TRUE (token.containsOnly ("0123456789abcdef"));
    // expires_at counts in seconds, so the clock's milliseconds are divided by 1000 before
    // comparing.
    EXPECT_GT ((juce::int64) reply["expires_at"], juce::Time::currentTimeMillis() / 1000);
    EXPECT_EQ (reply["email"].toString(), "ana@example.com");

    EXPECT_EQ (call ("/library").body, "{\"products\": []}");
    EXPECT_EQ (call ("/nowhere").status, 404);
}

TEST_F (TestBackendTest, ScriptedRepliesApplyInOrderUntilSpent)
{
    // The first reply takes any method and is used up by the GET and the first POST. The second
    // POST then gets 201, while the GETs after it pass over the POST-only reply and reach the last
    // one, which has no count and keeps answering.
    backend.script ("/club", TestReply().withStatus (503).times (2));
    backend.script ("/club", TestReply().withStatus (201).forMethod ("POST"));
    backend.script ("/club", TestReply().withJson ("always"));

    EXPECT_EQ (call ("/club").status, 503);
    EXPECT_EQ (call ("/club", "POST").status, 503);
    EXPECT_EQ (call ("/club", "POST").status, 201);
    EXPECT_EQ (call ("/club").body, "\"always\"");
    EXPECT_EQ (call ("/club").body, "\"always\"");
}

TEST_F (TestBackendTest, ClearForgetsRequestsAndScriptedReplies)
{
    backend.script ("/library", TestReply().withStatus (500));
    EXPECT_EQ (call ("/library").status, 500);
    EXPECT_EQ (backend.requests().size(), 1u);

    backend.clear();
    EXPECT_TRUE (backend.requests().empty());
    // The scripted 500 had no limit, so a 200 shows that clearing removed it and the built-in
    // library answers again.
    EXPECT_EQ (call ("/library").status, 200);
}

TEST_F (TestBackendTest, ABoundedStallEndsByItself)
{
    backend.script ("/slow", TestReply().withBodySize (300).stallingAfter (100, 0.2));
    backend.script ("/quiet", TestReply().silent (0.2));

    auto slow = call ("/slow");
    EXPECT_EQ (slow.status, 200);
    EXPECT_EQ (slow.body.length(), 100) << "the rest never comes: the connection closes";
    // No response arrives before the silence ends, so connect fails and exchange returns its
    // default status.
    EXPECT_EQ (call ("/quiet").status, 0);
}

TEST_F (TestBackendTest, BodiesOfAnExactSizeAreValidJson)
{
    // The two large sizes are exactly 1 MiB and one byte more.
    for (auto size : { 24, 1048576, 1048577 })
    {
        // Used up by one call, so the next size is not answered with this body.
        backend.script ("/sized", TestReply().withBodySize (size).once());
        auto body = call ("/sized").body;
        EXPECT_EQ (body.getNumBytesAsUTF8(), (size_t) size);
        EXPECT_TRUE (juce::JSON::parse (body).getDynamicObject() != nullptr) << size;
    }
}

} // namespace krd::test
