#include "platform/HttpStream.h"
#include "tests/platform/StreamDeadline.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/TestBackend.h"
#include "tests/support/UniqueTemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <thread>

namespace krd::test
{

namespace
{
    struct Outcome
    {
        bool connected = false;
        int status = 0;
        juce::String body;
        bool error = false;
    };

    // Connects, reads to the end and gathers the result. It is also called on streams that are
    // already connected, so a repeated connect must report the first one's outcome.
    Outcome finish (HttpStream& stream)
    {
        Outcome outcome;
        outcome.connected = stream.connect();
        outcome.status = stream.getStatusCode();
        juce::MemoryOutputStream body;
        char block[8192];

        for (int numRead; (numRead = stream.read (block, sizeof (block))) > 0;)
            body.write (block, (size_t) numRead);

        outcome.body = body.toString();
        // Asked after the last read, because a stall or a cut in the body shows no sooner than
        // that.
        outcome.error = stream.isError();
        return outcome;
    }

    // The size of the set is the number of different connections that served the requests.
    std::set<int> connectionsOf (const std::vector<RecordedRequest>& requests)
    {
        std::set<int> numbers;

        for (auto& request : requests)
            numbers.insert (request.connection);

        return numbers;
    }
}

class ConnectionReuseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (backend.isRunning()) << backend.startFailure();
        scriptKeptAliveReplies();
    }

    // Called again after each backend.clear(), which drops the scripts and brings back the default
    // replies that close.
    void scriptKeptAliveReplies()
    {
        backend.script ("/library", TestReply().withJson (juce::JSON::parse ("{\"products\":[]}")).keepingAlive());
        backend.script ("/auth/logout", TestReply().withJson (juce::JSON::parse ("{\"revoked\":true}")).keepingAlive());
    }

    std::shared_ptr<HttpStream> stream (const juce::String& apiPath, std::optional<juce::String> body = {}, int timeoutMs = 15000)
    {
        return streamTo (backend.baseUrl() + apiPath, body, timeoutMs);
    }

    static std::shared_ptr<HttpStream> streamTo (const juce::String& url, std::optional<juce::String> body = {}, int timeoutMs = 15000)
    {
        HttpRequest request;
        request.url = url;
        request.connectionTimeoutMs = timeoutMs;

        // No body means a GET; a body, even an empty one, makes it a POST.
        if (body.has_value())
        {
            request.command = "POST";
            request.postData = juce::MemoryBlock (body->toRawUTF8(), body->getNumBytesAsUTF8());
        }

        return createHttpStream (request);
    }

    Outcome fetch (const juce::String& apiPath, std::optional<juce::String> body = {})
    {
        return finish (*stream (apiPath, body));
    }

    void expectLibrary (const Outcome& outcome)
    {
        EXPECT_TRUE (outcome.connected);
        EXPECT_EQ (outcome.status, 200);
        // The backend writes its JSON with a space after the colon, unlike the text the script was
        // parsed from.
        EXPECT_EQ (outcome.body, "{\"products\": []}");
        EXPECT_FALSE (outcome.error);
    }

    int lastConnection() const
    {
        auto received = backend.requests();
        // 0 stands for no request received yet.
        return received.empty() ? 0 : received.back().connection;
    }

    TestBackend backend;
};

TEST_F (ConnectionReuseTest, RequestsToOneHostGoOverOneKeptAliveConnection)
{
    // A GET with a query, a POST with a body and a bare GET follow each other, so that anything
    // left over from one request on the shared connection would show in the next.
    expectLibrary (fetch ("/library?platform=windows"));
    auto logout = fetch ("/auth/logout", juce::String ("{}"));
    EXPECT_EQ (logout.status, 200);
    EXPECT_EQ (logout.body, "{\"revoked\": true}");
    expectLibrary (fetch ("/library"));

    auto received = backend.requests();
    ASSERT_EQ (received.size(), 3u);
    EXPECT_EQ (connectionsOf (received).size(), 1u);
    EXPECT_EQ (received[1].method, "POST");
    EXPECT_EQ (received[1].body, "{}");
    EXPECT_EQ (received[2].query, "");
}

TEST_F (ConnectionReuseTest, ANewConnectionToTheSameHostResumesTheTlsSession)
{
    backend.clear(); // the default replies close their connections

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (fetch ("/library").status, 200);

    auto received = backend.requests();
    ASSERT_EQ (received.size(), 3u);
    // Three connections prove that the resumption below is not simply a connection kept open. The
    // first has no earlier session to resume.
    EXPECT_EQ (connectionsOf (received).size(), 3u);
    EXPECT_FALSE (received[0].tlsResumed);
    EXPECT_TRUE (received[1].tlsResumed);
    EXPECT_TRUE (received[2].tlsResumed);
}

TEST_F (ConnectionReuseTest, AConnectionTheServerClosedIsNotReused)
{
    // Repeated, because the server's close may or may not have arrived when the next request starts.
    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE (round);
        backend.clear();
        // Serves one request and then hangs up; the kept-alive replies scripted after it take over
        // from the second request on.
        backend.script ("/library", TestReply().withJson (juce::JSON::parse ("{\"products\":[]}")).hangingUpAfterwards().once());
        scriptKeptAliveReplies();
        expectLibrary (fetch ("/library"));
        auto closedConnection = lastConnection();

        // The round number in the body identifies the request: even if the dead connection was
        // tried first, the body must arrive whole on the new one.
        auto logout = fetch ("/auth/logout", juce::String ("{\"round\":" + juce::String (round) + "}"));
        EXPECT_EQ (logout.status, 200);
        EXPECT_FALSE (logout.error);
        EXPECT_NE (lastConnection(), closedConnection);
        EXPECT_EQ (backend.requests().back().body, "{\"round\":" + juce::String (round) + "}");
    }
}

// In each case a first request leaves a connection behind, a second one takes it and is abandoned
// in the case's own way, and a third must then run on another connection. Leftover bytes of the
// abandoned reply could otherwise be read as the answer to the third.
TEST_F (ConnectionReuseTest, AConnectionLeftInAnUnfinishedOrCancelledExchangeIsNeverReused)
{
    struct Case
    {
        const char* name;
        TestReply reply;
        // Receives a stream that is already connected.
        std::function<void (HttpStream&)> leave;
    };

    // The first case shows that a cancel bars reuse even when the body was read completely. In the
    // last, 50 of 4194304 bytes are read and dropping the stream does the rest.
    const Case cases[] = {
        { "cancelled after the whole body", TestReply().withBodySize (100).keepingAlive(),
          [] (HttpStream& s) { finish (s); s.cancel(); } },
        { "cancelled in a stalled body", TestReply().withBodySize (5000).stallingAfter (100, 30).keepingAlive(),
          [] (HttpStream& s)
          {
              // The thread holds the stream by reference, so it is joined before the lambda
              // returns. The cancel comes while the reader waits after 100 of 5000 bytes.
              std::thread canceller ([&s] { std::this_thread::sleep_for (std::chrono::milliseconds (200)); s.cancel(); });
              EXPECT_EQ (finish (s).body.length(), 100);
              canceller.join();
          } },
        { "dropped with the body unread", TestReply().withBodySize (4 * 1024 * 1024).keepingAlive(),
          [] (HttpStream& s) { char block[50]; EXPECT_EQ (s.read (block, sizeof (block)), 50); } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        backend.clear();
        scriptKeptAliveReplies();
        backend.script ("/left", c.reply);

        expectLibrary (fetch ("/library"));
        auto reused = lastConnection();

        {
            // The inner scope destroys the stream before the next request starts; in the last case
            // that is the whole act of abandoning it.
            auto left = stream ("/left");
            ASSERT_TRUE (left->connect());
            EXPECT_EQ (lastConnection(), reused) << "the kept connection serves the next request";
            c.leave (*left);
        }

        expectLibrary (fetch ("/library"));
        EXPECT_NE (lastConnection(), reused);
    }
}

TEST_F (ConnectionReuseTest, EachHostKeepsAConnectionOfItsOwn)
{
    TestBackend other;
    ASSERT_TRUE (other.isRunning()) << other.startFailure();
    other.script ("/library", TestReply().withJson (juce::JSON::parse ("{\"products\":[]}")).keepingAlive());

    // Both authorities trusted at once, so that one process talks to both hosts.
    auto folder = makeUniqueTemporaryFolder ("krd-both-cas-");
    auto bothAuthorities = folder.getChildFile ("cas.pem");
    ASSERT_TRUE (bothAuthorities.replaceWithText (backend.caFile().loadFileAsString() + other.caFile().loadFileAsString()));
    ScopedVariable trust ("SSL_CERT_FILE", bothAuthorities.getFullPathName());

    for (int round = 0; round < 3; ++round)
    {
        expectLibrary (fetch ("/library"));
        expectLibrary (finish (*streamTo (other.baseUrl() + "/library")));
    }

    EXPECT_EQ (connectionsOf (backend.requests()).size(), 1u);
    EXPECT_EQ (connectionsOf (other.requests()).size(), 1u);
    folder.deleteRecursively();
}

TEST_F (ConnectionReuseTest, StreamsOpenAtOnceNeverShareAConnection)
{
    // Both are connected before either body is read, so the first connection is still in use when
    // the second stream needs one. Finishing them in the opposite order shows that neither waits
    // for the other.
    auto first = stream ("/library");
    auto second = stream ("/library");
    ASSERT_TRUE (first->connect());
    ASSERT_TRUE (second->connect());
    expectLibrary (finish (*second));
    expectLibrary (finish (*first));

    auto received = backend.requests();
    ASSERT_EQ (received.size(), 2u);
    EXPECT_NE (received[0].connection, received[1].connection);
}

TEST_F (ConnectionReuseTest, ManyThreadsReuseAsManyConnectionsAsRunAtOnce)
{
    constexpr int threadCount = 4, requestsPerThread = 15;
    std::atomic<int> good { 0 };
    std::vector<std::thread> threads;

    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back ([&, t]
        {
            // Even rounds send a GET and odd ones a POST with a body of their own, so a reply that
            // went to the wrong thread's request would often not match.
            for (int i = 0; i < requestsPerThread; ++i)
            {
                auto body = "{\"thread\":" + juce::String (t) + ",\"i\":" + juce::String (i) + "}";
                auto outcome = i % 2 == 0 ? fetch ("/library") : fetch ("/auth/logout", body);

                // Threads just count their good replies; the checks follow once all have been
                // joined.
                if (outcome.status == 200 && ! outcome.error
                    && outcome.body == (i % 2 == 0 ? "{\"products\": []}" : "{\"revoked\": true}"))
                    ++good;
            }
        });

    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (good, threadCount * requestsPerThread);
    auto received = backend.requests();
    ASSERT_EQ (received.size(), (size_t) (threadCount * requestsPerThread));
    // Four threads have at most four requests open at once, so 60 requests need no more than four
    // connections. Fewer are fine if the threads happen to take turns.
    EXPECT_LE (connectionsOf (received).size(), (size_t) threadCount);
}

TEST_F (ConnectionReuseTest, AKeptConnectionIsNotTrustedOnceTheAuthorityChanges)
{
    expectLibrary (fetch ("/library"));

    {
        TestBackend other; // now SSL_CERT_FILE trusts only the other backend's authority
        ASSERT_TRUE (other.isRunning()) << other.startFailure();

        auto refused = fetch ("/library");
        EXPECT_FALSE (refused.connected);
        EXPECT_TRUE (refused.error);
        EXPECT_EQ (backend.requests().size(), 1u);
    }

    expectLibrary (fetch ("/library"));
}

TEST_F (ConnectionReuseTest, TheStallBoundHoldsOnAReusedConnection)
{
    backend.script ("/stalled", TestReply().withBodySize (5000).stallingAfter (100, 30).keepingAlive());
    expectLibrary (fetch ("/library"));
    auto reused = lastConnection();

    auto stalled = stream ("/stalled", {}, 1000);
    Outcome outcome;
    endsWithin (stalled, std::chrono::seconds (10), [&] { outcome = finish (*stalled); });
    EXPECT_EQ (lastConnection(), reused);
    EXPECT_EQ (outcome.body.length(), 100);
    EXPECT_TRUE (outcome.error);
}

} // namespace krd::test
