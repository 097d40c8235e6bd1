#include "tests/plus/relay/RelayFixture.h"
#include "tests/support/TestProcess.h"


namespace krd::test
{
namespace
{

// A GET whose head is exactly `size` bytes long, padded with a header line.
std::string getOfSize (const std::string& requestWithoutBlankLine, size_t size)
{
    const std::string padName = "X-Pad: ";
    // The 4 is the closing blank line. The request must end with its own line break, and size must
    // be at least fixed, or the unsigned subtraction wraps. With fixed at 100, a size of 8192 gets
    // 8092 letters.
    const auto fixed = requestWithoutBlankLine.size() + padName.size() + 4;
    return requestWithoutBlankLine + padName + std::string (size - fixed, 'a') + "\r\n\r\n";
}

} // namespace

using RelayConnectionTest = RelayFixture;

TEST_F (RelayConnectionTest, SlowHeadsGetNoReply)
{
    RelayClient silent (port), unfinished (port), trickling (port);
    ASSERT_TRUE (unfinished.send ("GET " + path + " HTTP/1.1\r\n" + hostLine()));

    // The 5 s count from the connection's start: a byte a second does not keep it open.
    const auto closedAfter = trickling.trickle (request().substr (0, 8), std::chrono::seconds (1));
    EXPECT_TRUE (trickling.closedByRelay()) << "still open " << closedAfter.count() << " ms after connecting";
    EXPECT_GT (closedAfter.count(), 4500);
    EXPECT_LT (closedAfter.count(), 6500);

    EXPECT_EQ (silent.read(), "");
    EXPECT_TRUE (silent.closedByRelay());
    EXPECT_EQ (unfinished.read(), "");
    EXPECT_TRUE (unfinished.closedByRelay());
}

TEST_F (RelayConnectionTest, HeadArrivingInPiecesIsServedOnceItsBlankLineCame)
{
    const auto whole = request ("GET", "Range: bytes=0-9\r\n");

    // Cut inside the blank line, just before it and just after the request line.
    for (const size_t tail : { 1, 2, 3, 4, 5, 40 })
    {
        RelayClient client (port);
        // Tails 1 to 3 split the four bytes of the blank line, and 4 leaves all of them for the
        // second piece.
        ASSERT_TRUE (client.send (whole.substr (0, whole.size() - tail)));
        std::this_thread::sleep_for (std::chrono::milliseconds (50));   // so that the relay sees two pieces
        ASSERT_TRUE (client.send (whole.substr (whole.size() - tail)));

        const auto reply = parseReply (client.read());
        EXPECT_EQ (reply.status(), 206) << tail;
        EXPECT_TRUE (reply.body == video->slice (0, 9)) << tail;
    }
}

TEST_F (RelayConnectionTest, HeadsAreLimitedTo8192Bytes)
{
    const auto start = "GET " + path + " HTTP/1.1\r\n" + hostLine();

    EXPECT_EQ (exchangeWithRelay (port, getOfSize (start, 8192)).status(), 200) << "the blank line ends at byte 8192";
    EXPECT_EQ (exchangeWithRelay (port, getOfSize (start, 8193)).raw, "");
    EXPECT_EQ (exchangeWithRelay (port, start + "X-Pad: " + std::string (8192, 'a')).raw, "") << "no blank line";
}

TEST_F (RelayConnectionTest, FifthConnectionIsClosedWhileFourAreServed)
{
    video->holdReads();
    std::vector<std::unique_ptr<RelayClient>> served;

    for (int i = 0; i < 4; ++i)
    {
        served.push_back (std::make_unique<RelayClient> (port));
        ASSERT_TRUE (served.back()->send (request()));
    }

    ASSERT_TRUE (video->waitForHeldReads (4));

    const auto fifth = exchangeWithRelay (port, request(), std::chrono::seconds (2));
    EXPECT_TRUE (fifth.closedByRelay) << "the relay left the fifth connection open";
    EXPECT_EQ (fifth.raw, "");

    video->releaseReads();

    for (auto& client : served)
    {
        const auto reply = parseReply (client->read());
        EXPECT_EQ (reply.status(), 200);
        EXPECT_TRUE (reply.body == video->slice (0, videoSize - 1));
    }

    // Once they have ended there is room again. A connection thread lets go of its place a
    // moment after its client has read the last byte, so a few tries may meet a full relay.
    served.clear();
    auto servedAgain = false;

    for (int attempt = 0; attempt < 100 && ! servedAgain; ++attempt)
    {
        servedAgain = get ("Range: bytes=0-0\r\n").status() == 206;

        if (! servedAgain)
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }

    EXPECT_TRUE (servedAgain);
}

TEST_F (RelayConnectionTest, ClientLeavingMidBodyDoesNotEndTheProgram)
{
    // The test programs ignore SIGPIPE; a relay must not depend on that.
    DefaultBrokenPipeAction brokenPipeAction;

    {
        RelayClient leaving (port);
        ASSERT_TRUE (leaving.send (request()));
        // Stops after part of the body, so that the close comes while more is still due.
        EXPECT_EQ (leaving.read (200000).size(), 200000u);
        leaving.close();
    }

    EXPECT_EQ (get ("Range: bytes=0-9\r\n").status(), 206) << "the relay serves on";

    relay.reset();
    EXPECT_TRUE (relayThreadsEnded());
}

TEST_F (RelayConnectionTest, StopClosesTheListenerAndFetchesOutliveTheRelay)
{
    video->holdReads();
    RelayClient waiting (port);
    ASSERT_TRUE (waiting.send (request()));
    // Without this wait, stop could come before the request reached its fetch.
    ASSERT_TRUE (video->waitForHeldReads (1));

    relay->stop();
    EXPECT_FALSE (RelayClient (port).isConnected());

    // The connection thread still holds the video while its fetch runs, after the relay is gone.
    relay.reset();
    // The fixture's own pointer is one owner, so a count above 1 means that a callback still keeps
    // the video alive.
    EXPECT_GT (video.use_count(), 1);
    video->releaseReads();
    EXPECT_TRUE (relayThreadsEnded());
    // Although its fetch was let through, a stopped relay sends no part of the reply.
    EXPECT_EQ (waiting.read(), "");
}

TEST (RelayStart, SizeAndCallbackAreChecked)
{
    auto video = std::make_shared<FakeVideo> (16);
    // Accepted sizes run from 1 to 1073741824 (2 to the power of 30), both included. Only the
    // declared size varies; the fake video has 16 bytes throughout.
    const std::vector<std::pair<juce::int64, bool>> sizes {
        { -1, false }, { 0, false }, { 1, true }, { 1073741824, true }, { 1073741825, false },
    };

    for (const auto& [size, starts] : sizes)
    {
        plus::MediaRelay relay (size, video->fetch());
        const auto result = relay.start();
        EXPECT_EQ (result.wasOk(), starts) << size;

        EXPECT_EQ (result.getErrorMessage(), starts ? "" : "No se pudo abrir el reproductor local.") << size;
    }

    // An empty callback is refused by start even though the size is valid.
    plus::MediaRelay withoutCallback (16, {});
    EXPECT_EQ (withoutCallback.start().getErrorMessage(), "No se pudo abrir el reproductor local.");
}

TEST (RelayStart, UrlOnLoopbackWithARandomPath)
{
    auto video = std::make_shared<FakeVideo> (16);
    plus::MediaRelay first (16, video->fetch()), second (16, video->fetch());
    ASSERT_TRUE (first.start().wasOk());
    ASSERT_TRUE (first.start().wasOk()) << "a second start is a no-op";
    ASSERT_TRUE (second.start().wasOk());

    const auto url = first.getUrl().toString (false);
    const auto prefix = "http://127.0.0.1:" + juce::String (first.getUrl().getPort()) + "/";
    ASSERT_TRUE (url.startsWith (prefix)) << url;

    // The path segment between the port and the file name; 64 hexadecimal digits can carry 32
    // bytes.
    const auto secret = url.fromFirstOccurrenceOf (prefix, false, false).upToFirstOccurrenceOf ("/", false, false);
    EXPECT_EQ (secret.length(), 64);
    EXPECT_TRUE (secret.containsOnly ("0123456789abcdef")) << secret;
    EXPECT_TRUE (url.endsWith (secret + "/video.mp4")) << url;
    // Port 0 is only a request for the system to choose one, so the URL must carry the port really
    // bound.
    EXPECT_NE (first.getUrl().getPort(), 0);
    EXPECT_NE (first.getUrl().toString (false), second.getUrl().toString (false));
}

} // namespace krd::test
