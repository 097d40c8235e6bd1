#include "platform/HttpStream.h"
#include "tests/platform/StreamDeadline.h"
#include "tests/support/SilentListener.h"
#include "tests/support/TestBackend.h"
#include "tests/support/WineLimits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace krd::test
{

namespace
{
    using Clock = std::chrono::steady_clock;

    // Only proves that nothing hung: cancel and the stall bound end well inside it.
    constexpr auto noHang = std::chrono::seconds (2);

    struct Body
    {
        juce::MemoryBlock bytes;
        // The result of the read that ended the loop: 0 for a complete body, -1 for one broken
        // off.
        int lastRead = 0;

        juce::String text() const { return bytes.toString(); }
    };

    // Reads to the end or the first error, keeping the bytes that came before it. A small
    // blockSize makes the reader slow on purpose.
    Body readAll (HttpStream& stream, int blockSize = 65536)
    {
        Body body;
        juce::HeapBlock<char> block (blockSize);

        {
            // The stream grows the block geometrically: appending to a MemoryBlock reallocates on
            // every read, which under the sanitizers' allocators copies the whole body each time.
            juce::MemoryOutputStream received (body.bytes, false);

            while ((body.lastRead = stream.read (block, blockSize)) > 0)
                received.write (block, (size_t) body.lastRead);
        }

        // The output stream has been destroyed by now, and with that has trimmed its
        // over-allocated block to the bytes written, so getSize() is the length received.
        return body;
    }

    /** Cancels a stream from another thread after a while, as the application's shutdown does. */
    class CancelLater
    {
    public:
        // The thread holds its own shared pointer, so the stream outlives a caller that drops it
        // before the cancel.
        CancelLater (std::shared_ptr<HttpStream> stream, std::chrono::milliseconds delay)
            : thread ([stream, delay] { std::this_thread::sleep_for (delay); stream->cancel(); })
        {
        }

        // Waits for the cancel to have happened, even if the stream finished long before; no
        // thread is left running after the test.
        ~CancelLater() { thread.join(); }

    private:
        std::thread thread;
    };

    template <typename Function>
    Clock::duration timeOf (Function&& function)
    {
        auto start = Clock::now();
        function();
        return Clock::now() - start;
    }
}

class HttpStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (backend.isRunning()) << backend.startFailure();
    }

    // Creates the stream without connecting it, so that a test can cancel first or watch connect
    // fail.
    std::shared_ptr<HttpStream> get (const juce::String& apiPath, int timeoutMs = 15000)
    {
        HttpRequest request;
        request.url = backend.baseUrl() + apiPath;
        request.connectionTimeoutMs = timeoutMs;
        return createHttpStream (request);
    }

    std::shared_ptr<HttpStream> connected (const juce::String& apiPath)
    {
        auto stream = get (apiPath);
        // A failure is recorded but does not stop the test, which then goes on with an unconnected
        // stream.
        EXPECT_TRUE (stream->connect());
        return stream;
    }

    TestBackend backend;
};

TEST_F (HttpStreamTest, GetSendsTheQueryAndTheHeadersInTheirOrder)
{
    HttpRequest request;
    request.url = backend.baseUrl() + "/library?platform=windows&name=a%20b";
    request.extraHeaders = "Accept: application/json\r\nContent-Type: application/json\r\n"
                           "Cache-Control: no-store\r\nAuthorization: Bearer abc123\r\n";
    auto stream = createHttpStream (request);

    ASSERT_TRUE (stream->connect());
    EXPECT_EQ (stream->getStatusCode(), 200);
    EXPECT_EQ (readAll (*stream).text(), "{\"products\": []}");

    auto received = backend.requests();
    ASSERT_EQ (received.size(), 1u);
    EXPECT_EQ (received[0].method, "GET");
    EXPECT_EQ (received[0].path, "/wp-json/krd-center/v1/library");
    // The query arrives as it was written: %20 is neither decoded nor encoded again.
    EXPECT_EQ (received[0].query, "platform=windows&name=a%20b");
    EXPECT_EQ (received[0].body, "");

    // Positions in the list of received names stand for the order on the wire.
    auto names = received[0].headerNames();
    auto accept = names.indexOf ("Accept");
    auto contentType = names.indexOf ("Content-Type");
    auto cacheControl = names.indexOf ("Cache-Control");
    auto authorization = names.indexOf ("Authorization");
    EXPECT_GE (accept, 0);
    EXPECT_LT (accept, contentType);
    EXPECT_LT (contentType, cacheControl);
    EXPECT_LT (cacheControl, authorization);
    // Searches on from just behind the first Accept; -1 means there is no second one.
    EXPECT_EQ (names.indexOf ("Accept", false, accept + 1), -1) << "the given Accept replaces the default one";
    EXPECT_EQ (received[0].header ("Accept"), "application/json");
    EXPECT_EQ (received[0].header ("Authorization"), "Bearer abc123");
}

TEST_F (HttpStreamTest, SendsTheMethodAndTheBodyAsGiven)
{
    struct Case { const char* command; std::optional<juce::String> body; };

    // The text "null" and the empty string are bodies and must be sent as such; only nullopt means
    // none. The 3 MiB body is there for the Expect check, since some HTTP clients announce large
    // bodies and wait for a go-ahead before sending them.
    const Case cases[] = {
        { "POST", juce::String ("{\"identifier\":\"ana\",\"password\":\"x\"}") },
        { "POST", juce::String ("null") },
        { "POST", juce::String() },
        { "PUT", juce::String ("{}") },
        { "DELETE", std::nullopt },
        { "POST", juce::String::repeatedString ("a", 3 * 1024 * 1024) },
    };

    for (auto& c : cases)
    {
        backend.clear();
        HttpRequest request;
        request.url = backend.baseUrl() + "/auth/logout";
        request.command = c.command;

        if (c.body.has_value())
            request.postData = juce::MemoryBlock (c.body->toRawUTF8(), c.body->getNumBytesAsUTF8());

        auto stream = createHttpStream (request);
        // Cut to 40 characters, or a failure would print the whole 3 MiB.
        SCOPED_TRACE (juce::String (c.command) + " " + c.body.value_or ("(none)").substring (0, 40));

        ASSERT_TRUE (stream->connect());
        readAll (*stream);

        auto received = backend.requests();
        ASSERT_EQ (received.size(), 1u);
        EXPECT_EQ (received[0].method, c.command);
        EXPECT_EQ (received[0].body, c.body.value_or (juce::String()));
        EXPECT_EQ (received[0].header ("Expect"), "") << "a body goes out at once";

        if (c.body.has_value())
        {
            // An empty body still has to announce its length, as 0.
            EXPECT_EQ (received[0].header ("Content-Length"), juce::String (c.body->getNumBytesAsUTF8()));
        }
    }
}

TEST_F (HttpStreamTest, KeepsEveryResponseHeader)
{
    backend.script ("/library", TestReply().withJson (juce::var())
                                           .withHeader ("X-Request-Id", "r-17")
                                           .withHeader ("Set-Cookie", "a=1")
                                           .withHeader ("Set-Cookie", "b=2")
                                           .once());
    // Takes over once the first reply, limited to one use, has been served.
    backend.script ("/library", TestReply().withoutContentType().withBody ("x"));

    auto typeFirst = connected ("/library");
    auto headers = typeFirst->getResponseHeaders();
    // Names keep the order in which they arrived. A repeated header appears once, at its first
    // place, with its values joined by a comma.
    EXPECT_EQ (headers.getAllKeys().joinIntoString ("|"), "Content-Type|Content-Length|X-Request-Id|Set-Cookie|Connection");
    EXPECT_EQ (typeFirst->getResponseHeader ("content-type"), "application/json") << "the first header is kept";
    EXPECT_EQ (typeFirst->getResponseHeader ("X-REQUEST-ID"), "r-17");
    EXPECT_EQ (typeFirst->getResponseHeader ("Set-Cookie"), "a=1,b=2");
    // An absent header reads as an empty string.
    EXPECT_EQ (typeFirst->getResponseHeader ("Location"), "");

    auto untyped = connected ("/library");
    EXPECT_EQ (untyped->getResponseHeaders().getAllKeys().joinIntoString ("|"), "Content-Length|Connection");
    EXPECT_EQ (untyped->getResponseHeader ("Content-Type"), "");
}

TEST_F (HttpStreamTest, KeepsEachHeaderLineWhole)
{
    backend.script ("/library", TestReply().withJson (juce::var())
                                           .withHeader ("X-List", "a, b")
                                           .withHeader ("Set-Cookie", "a=1")
                                           .withHeader ("set-cookie", "b=2"));

    auto stream = connected ("/library");
    EXPECT_EQ (stream->getResponseHeaderValues ("x-list").joinIntoString ("|"), "a, b");
    EXPECT_TRUE (stream->getResponseHeaderValues ("Location").isEmpty());

    if (isRunningUnderWine())
        GTEST_SKIP() << "the framework's WinINet stream joins repeated headers before we see them";

    EXPECT_EQ (stream->getResponseHeaderValues ("SET-COOKIE").joinIntoString ("|"), "a=1|b=2");
}

TEST_F (HttpStreamTest, AMethodThatIsNoTokenIsNotSent)
{
    HttpRequest request;
    request.url = backend.baseUrl() + "/library";
    // Holds spaces and line breaks, which an HTTP method may not contain. Written out as given, it
    // would read as two requests, so connect must refuse it before anything reaches the backend.
    request.command = "GET /wp-json/krd-center/v1/auth/logout HTTP/1.1\r\nX-Smuggled: 1\r\n\r\nGET";
    auto stream = createHttpStream (request);

    EXPECT_FALSE (stream->connect());
    EXPECT_TRUE (stream->isError());
    EXPECT_TRUE (backend.requests().empty());
}

TEST_F (HttpStreamTest, AHeaderValueThatIsNotUtf8IsReadAsLatin1)
{
    backend.script ("/library", TestReply().withJson (juce::var()).withHeader ("X-Name", juce::String::fromUTF8 ("Jos\xc3\xa9")));

    EXPECT_EQ (connected ("/library")->getResponseHeader ("X-Name"), juce::String::fromUTF8 ("Jos\xc3\xa9"));
}

TEST_F (HttpStreamTest, ReturnsEveryStatusWithItsBody)
{
    struct Case { int status; TestReply reply; const char* body; };

    // A 404 or 500 is a delivered reply like any other: its body is readable and isError stays
    // false. The 302 points at a path the backend does serve, so following it would show as a
    // second request.
    const Case cases[] = {
        { 200, TestReply().withJson (juce::JSON::parse ("{\"ok\":true}")), "{\"ok\": true}" },
        { 204, TestReply().withStatus (204).withoutContentLength(), "" },
        { 302, TestReply().withStatus (302).withHeader ("Location", backend.baseUrl() + "/library").withMessage ("Moved"), "{\"message\": \"Moved\"}" },
        { 404, TestReply().withStatus (404).withMessage ("No existe"), "{\"message\": \"No existe\"}" },
        { 500, TestReply().withStatus (500).withContentType ("text/html").withBody ("<h1>Error</h1>"), "<h1>Error</h1>" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.status);
        backend.clear();
        backend.script ("/club", c.reply);

        auto stream = connected ("/club");
        EXPECT_EQ (stream->getStatusCode(), c.status);

        auto body = readAll (*stream);
        EXPECT_EQ (body.text(), c.body);
        EXPECT_EQ (body.lastRead, 0);
        EXPECT_TRUE (stream->isExhausted());
        EXPECT_FALSE (stream->isError());
        EXPECT_EQ (backend.requests().size(), 1u) << "a redirect is not followed";
    }
}

TEST_F (HttpStreamTest, ReportsTheAnnouncedLengthOrNone)
{
    backend.script ("/sized", TestReply().withBodySize (1234).once());
    backend.script ("/sized", TestReply().withBodySize (1234).withoutContentLength());

    auto announced = connected ("/sized");
    // Known as soon as connect returns, before any of the body is read.
    EXPECT_EQ (announced->getTotalLength(), 1234);
    EXPECT_EQ (readAll (*announced).bytes.getSize(), 1234u);

    auto unannounced = connected ("/sized");
    // -1 stands for a length that was not announced; the body must still end with 0 and not as an
    // error.
    EXPECT_EQ (unannounced->getTotalLength(), -1);
    auto body = readAll (*unannounced);
    EXPECT_EQ (body.bytes.getSize(), 1234u);
    EXPECT_EQ (body.lastRead, 0);
    EXPECT_FALSE (unannounced->isError());

    // Beyond what 32 bits hold: a package of several gigabytes.
    backend.script ("/huge", TestReply().withBodySize (10).withContentLength (5368709121LL));
    // The number is 5 GiB plus 1; cut to 32 bits it would come out as 1073741825. The ten-byte
    // body is left unread.
    EXPECT_EQ (connected ("/huge")->getTotalLength(), 5368709121LL);
}

TEST_F (HttpStreamTest, StreamsALargeBodyIntact)
{
    juce::TemporaryFile package (".bin");
    // The 17 extra bytes keep the size off any multiple of the 4096-byte reads, so the last block
    // is a partial one.
    juce::MemoryBlock content (24 * 1024 * 1024 + 17);
    // A fixed seed makes the content the same in each run, and random bytes show a lost or swapped
    // block that a repeating pattern could hide.
    juce::Random (42).fillBitsRandomly (content.getData(), content.getSize());
    ASSERT_TRUE (package.getFile().replaceWithData (content.getData(), content.getSize()));
    backend.scriptAtRoot ("/files/package.zip", TestReply().withFile (package.getFile()));

    HttpRequest request;
    // This path lies at the server's root, outside the API prefix that baseUrl() carries.
    request.url = backend.url ("/files/package.zip");
    auto stream = createHttpStream (request);
    ASSERT_TRUE (stream->connect());
    EXPECT_EQ (stream->getTotalLength(), (juce::int64) content.getSize());
    EXPECT_EQ (stream->getResponseHeader ("Content-Type"), "application/octet-stream");

    // Small reads leave the consumer behind the network, so the transfer has to pause.
    auto body = readAll (*stream, 4096);
    EXPECT_EQ (body.lastRead, 0);
    EXPECT_FALSE (stream->isError());
    EXPECT_TRUE (body.bytes == content);
}

TEST_F (HttpStreamTest, ABodyCutShortIsAnError)
{
    backend.script ("/cut", TestReply().withBodySize (999).withContentLength (1000));

    auto stream = connected ("/cut");
    // Connecting succeeds and reports the announced length; that a byte is missing comes out at
    // the end of the body.
    EXPECT_EQ (stream->getTotalLength(), 1000);

    auto body = readAll (*stream);
    EXPECT_EQ (body.bytes.getSize(), 999u) << "the bytes that came are still delivered";
    // The end is reported as -1 and not 0, which is how a caller tells a truncated download from a
    // complete one.
    EXPECT_EQ (body.lastRead, -1);
    EXPECT_TRUE (stream->isError());
    EXPECT_TRUE (stream->isExhausted());
}

TEST_F (HttpStreamTest, BytesBeyondTheAnnouncedLengthAreNotBody)
{
    backend.script ("/long", TestReply().withBodySize (1001).withContentLength (1000));

    auto stream = connected ("/long");
    auto body = readAll (*stream);
    EXPECT_EQ (body.bytes.getSize(), 1000u);
    // The surplus byte is left out without making the reply an error.
    EXPECT_EQ (body.lastRead, 0);
}

TEST_F (HttpStreamTest, RefusesACertificateFromAnUntrustedAuthority)
{
    KRD_SKIP_UNDER_WINE ("Wine's chain engine reads the root store once per process, so its backends share one CA");

    {
        TestBackend other; // now SSL_CERT_FILE trusts only the other backend's authority
        ASSERT_TRUE (other.isRunning()) << other.startFailure();

        auto stream = get ("/library");
        EXPECT_FALSE (stream->connect());
        EXPECT_EQ (stream->getStatusCode(), 0);
        EXPECT_TRUE (stream->isError());
        EXPECT_EQ (stream->read (juce::HeapBlock<char> (16), 16), -1);
        EXPECT_TRUE (backend.requests().empty());
    }

    EXPECT_TRUE (get ("/library")->connect()) << "trusted again once the other backend is gone";
}

// Signed by the trusted test CA, but for another host: only host-name verification refuses it.
TEST_F (HttpStreamTest, RefusesACertificateIssuedForAnotherHost)
{
    HttpRequest request;
    request.url = backend.misnamedUrl ("/wp-json/krd-center/v1/library");
    auto stream = createHttpStream (request);

    EXPECT_FALSE (stream->connect());
    EXPECT_EQ (stream->getStatusCode(), 0);
    EXPECT_TRUE (stream->isError());
    // The handshake fails before the request goes out, so the backend records nothing.
    EXPECT_TRUE (backend.requests().empty());
}

// Interim replies come before the final one; only the final status and headers count.
TEST_F (HttpStreamTest, AnInterimReplyGivesTheFinalStatusAndHeaders)
{
    juce::StringPairArray hints;
    hints.set ("Link", "</style.css>; rel=preload");
    // The same name as a header of the final reply, with another value: mixing the two replies
    // would show.
    hints.set ("Content-Type", "text/html");
    hints.set ("X-Interim", "yes");

    struct Case { TestReply reply; bool earlyHints; };

    // The case with the 100 reply stands first, so that it has run before an early-hints case can
    // lead to the skip.
    const Case cases[] = {
        { TestReply().precededBy (100), false },
        { TestReply().precededBy (103, hints), true },
        { TestReply().precededBy (100).precededBy (103, hints).precededBy (103, hints), true },
    };

    // Taken by value: the reply is built up further below, and the const array stays as it is.
    for (auto [reply, earlyHints] : cases)
    {
        if (earlyHints)
            KRD_SKIP_UNDER_WINE ("Wine's WinINet passes over a 100 reply but takes a 103 reply for the final one");

        backend.clear();
        backend.script ("/club", reply.withStatus (201).withJson (juce::JSON::parse (R"({"ok": true})")).withHeader ("X-Final", "yes"));

        auto stream = connected ("/club");
        EXPECT_EQ (stream->getStatusCode(), 201);
        EXPECT_EQ (stream->getResponseHeader ("Content-Type"), "application/json");
        EXPECT_EQ (stream->getResponseHeader ("X-Final"), "yes");
        EXPECT_EQ (stream->getResponseHeader ("X-Interim"), "");
        EXPECT_EQ (stream->getResponseHeader ("Link"), "");
        // The length of {"ok": true}, 12 characters, belongs to the final reply.
        EXPECT_EQ (stream->getTotalLength(), 12);
        EXPECT_EQ (readAll (*stream).text(), "{\"ok\": true}");
        EXPECT_FALSE (stream->isError());
    }
}

TEST_F (HttpStreamTest, AClosedPortGivesNoReply)
{
    HttpRequest request;
    request.url = "https://127.0.0.1:" + juce::String (closedPort()) + "/";
    auto stream = createHttpStream (request);

    EXPECT_FALSE (stream->connect());
    EXPECT_EQ (stream->getStatusCode(), 0);
    EXPECT_TRUE (stream->isError());
    // A failed stream also counts as exhausted, so a loop that reads until then comes to an end.
    EXPECT_TRUE (stream->isExhausted());
}

TEST_F (HttpStreamTest, CancelBeforeConnectSendsNothing)
{
    auto stream = get ("/library");
    // The cancel is remembered: a connect that comes after it fails without sending anything.
    stream->cancel();

    EXPECT_FALSE (stream->connect());
    EXPECT_TRUE (stream->isError());
    EXPECT_TRUE (backend.requests().empty());
}

TEST_F (HttpStreamTest, CancelEndsAConnectPromptly)
{
    KRD_SKIP_UNDER_WINE (wineIgnoresCancel);

    SilentListener silentTls;
    backend.script ("/silent", TestReply().silent());

    const juce::String urls[] = { silentTls.url(), backend.baseUrl() + "/silent" }; // TLS handshake, then the wait for a reply

    for (auto& url : urls)
    {
        SCOPED_TRACE (url);
        HttpRequest request;
        request.url = url;
        auto stream = createHttpStream (request);

        // Starts as true, so the check below holds only if connect really returned false.
        bool connectedAnyway = true;
        // After 300 ms connect is already waiting, so the cancel has to interrupt it and not
        // merely forestall it.
        CancelLater canceller (stream, std::chrono::milliseconds (300));
        EXPECT_LT (timeOf ([&] { connectedAnyway = stream->connect(); }), noHang);
        EXPECT_FALSE (connectedAnyway);
        EXPECT_TRUE (stream->isError());
        EXPECT_EQ (stream->getStatusCode(), 0);
    }
}

TEST_F (HttpStreamTest, CancelEndsAStalledReadPromptly)
{
    KRD_SKIP_UNDER_WINE (wineIgnoresCancel);

    backend.script ("/stalled", TestReply().withBodySize (5000).stallingAfter (100));

    auto stream = connected ("/stalled");
    Body body;
    CancelLater canceller (stream, std::chrono::milliseconds (300));
    // The stream's own limit is 15000 ms, so an end within the bound can only come from the
    // cancel.
    EXPECT_LT (timeOf ([&] { body = readAll (*stream); }), noHang);

    // What arrived before the cancel is still handed out.
    EXPECT_EQ (body.bytes.getSize(), 100u);
    EXPECT_EQ (body.lastRead, -1);
    EXPECT_TRUE (stream->isError());
    EXPECT_TRUE (stream->isExhausted());
}

TEST_F (HttpStreamTest, AStreamDroppedInTheMiddleOfABodyLetsGoAtOnce)
{
    backend.script ("/stalled", TestReply().withBodySize (5000).stallingAfter (100));

    auto stream = connected ("/stalled");
    char block[50];
    // Half of the 100 bytes sent before the stall, so the stream is dropped with data still unread
    // and more announced.
    EXPECT_EQ (stream->read (block, sizeof (block)), 50);
    // Destroying the stream must not wait for the remaining bytes, which do not come.
    EXPECT_LT (timeOf ([&] { stream.reset(); }), noHang);
}

TEST_F (HttpStreamTest, CancelAtAnyMomentLeavesAConsistentStream)
{
    // The delays spread the cancel over handshake, request and body; where it lands differs from
    // run to run, so the checks below accept each outcome that is consistent.
    for (int delayMs : { 0, 1, 2, 3, 5, 8, 13, 21 })
    {
        SCOPED_TRACE (delayMs);
        auto stream = get ("/library");
        CancelLater canceller (stream, std::chrono::milliseconds (delayMs));

        if (stream->connect())
        {
            EXPECT_EQ (stream->getStatusCode(), 200);
            auto body = readAll (*stream);
            // Either the read ends with an error or the body is complete. A partial body with a
            // proper end would be taken for the whole.
            EXPECT_TRUE (body.lastRead == -1 || body.text() == "{\"products\": []}");
        }
        else
        {
            EXPECT_EQ (stream->getStatusCode(), 0);
        }
    }

    // Cancelling the earlier streams must not spoil later ones.
    EXPECT_TRUE (get ("/library")->connect());
}

TEST_F (HttpStreamTest, TheTimeoutBoundsAStall)
{
    KRD_SKIP_UNDER_WINE (wineIgnoresReceiveTimeout);

    constexpr int timeoutMs = 1000;
    constexpr auto bound = std::chrono::seconds (10);
    SilentListener silentTls;
    backend.script ("/silent", TestReply().silent());
    backend.script ("/stalled", TestReply().withBodySize (5000).stallingAfter (100));

    for (auto& url : { silentTls.url(), backend.baseUrl() + "/silent" })
    {
        SCOPED_TRACE (url);
        HttpRequest request;
        request.url = url;
        request.connectionTimeoutMs = timeoutMs;
        auto stream = createHttpStream (request);
        endsWithin (stream, bound, [&] { EXPECT_FALSE (stream->connect()); });
        EXPECT_TRUE (stream->isError());
    }

    auto stalled = get ("/stalled", timeoutMs);
    ASSERT_TRUE (stalled->connect());
    Body body;
    endsWithin (stalled, bound, [&] { body = readAll (*stalled); });
    EXPECT_EQ (body.bytes.getSize(), 100u);
    EXPECT_EQ (body.lastRead, -1);
    EXPECT_TRUE (stalled->isError());
}

} // namespace krd::test
