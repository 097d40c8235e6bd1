/*
 * Checks what the relay reads from the video for a request and what the client gets when a read
 * fails. The fake video records each read as an inclusive pair of offsets and can be told to fail
 * or shorten a read by its number. These numbers start at zero and run on across requests to the
 * same video. A failure in the first read can still change the status, whereas a later one can
 * only end the body early.
 */
#include "tests/plus/relay/RelayFixture.h"

namespace krd::test
{

using RelayServingTest = RelayFixture;
using Calls = std::vector<std::pair<juce::int64, juce::int64>>;

// The video is split at multiples of 1048576, and the last chunk holds the remaining 3000000 -
// 2097152 = 902848 bytes.
TEST_F (RelayServingTest, WholeVideoComesInMebibyteChunksInOrder)
{
    const auto reply = get();

    ASSERT_EQ (reply.status(), 200);
    EXPECT_EQ (reply.header ("Content-Length"), "3000000");
    EXPECT_TRUE (reply.body == video->slice (0, videoSize - 1));
    // The parentheses around the list keep the macro from taking its commas as separators between
    // arguments.
    EXPECT_EQ (video->calls(), (Calls { { 0, 1048575 }, { 1048576, 2097151 }, { 2097152, 2999999 } }));
}

TEST_F (RelayServingTest, PartialContentHeaderBlock)
{
    const auto reply = get ("Range: bytes=10-19\r\n");

    // The last 10 bytes are the body, for offsets 10 to 19; what is left must be the exact header
    // block.
    EXPECT_EQ (reply.raw.substr (0, reply.raw.size() - 10),
               "HTTP/1.1 206 Partial Content\r\n"
               "Connection: close\r\n"
               "Cache-Control: no-store\r\n"
               "Content-Type: video/mp4\r\n"
               "Accept-Ranges: bytes\r\n"
               "Content-Length: 10\r\n"
               "Content-Range: bytes 10-19/3000000\r\n"
               "\r\n");
    EXPECT_EQ (video->calls(), (Calls { { 10, 19 } }));
}

TEST_F (RelayServingTest, HeadAnswersTheHeadersOfTheGetAfterFetchingOneByte)
{
    for (const std::string range : { "", "Range: bytes=-500\r\n", "Range: bytes=1000-\r\n" })
    {
        // Each round needs a new video, or the list of reads would still hold those of the round
        // before.
        startFreshRelay();

        const auto head = exchangeWithRelay (port, request ("HEAD", range));
        // Has to be checked before the GET below adds its own reads. The one byte is at offset 0
        // whatever range was asked for.
        EXPECT_EQ (video->calls(), (Calls { { 0, 0 } })) << range;
        EXPECT_TRUE (head.body.empty()) << range;

        const auto full = get (range);
        EXPECT_EQ (head.statusLine, full.statusLine) << range;
        EXPECT_EQ (head.headerLines, full.headerLines) << range;
    }
}

TEST_F (RelayServingTest, FailedAccessCheckOrFirstChunkIsRefusedWithItsText)
{
    video->failCall (0, "Access denied");
    EXPECT_EQ (exchangeWithRelay (port, request ("HEAD")).status(), 403);
    EXPECT_EQ (relay->getLastError(), "Access denied");

    // Read 0 was used up by the HEAD above, so the first read of this GET is number 1.
    video->failCall (1, "Grant expired");
    EXPECT_EQ (get ("Range: bytes=5-9\r\n").status(), 403);
    EXPECT_EQ (relay->getLastError(), "Grant expired");

    // A later success leaves the text for the player to find.
    EXPECT_EQ (get ("Range: bytes=5-9\r\n").status(), 206);
    EXPECT_EQ (relay->getLastError(), "Grant expired");
}

TEST_F (RelayServingTest, FailedFirstChunkWithoutATextStillLeavesOne)
{
    video->shortenCall (0);   // asking for one byte, it returns none
    EXPECT_EQ (get ("Range: bytes=5-5\r\n").status(), 403);
    EXPECT_EQ (relay->getLastError(), "Incomplete media range");
}

TEST_F (RelayServingTest, LaterChunkFailureCutsTheBodyShort)
{
    // Read 1 is the second chunk, which starts at 1048576. The status and the full length have
    // been sent by then, so the client can notice the failure only by the missing bytes.
    video->failCall (1, "The server returned an incompatible video response.");
    auto reply = get();
    EXPECT_EQ (reply.status(), 200);
    EXPECT_EQ (reply.header ("Content-Length"), "3000000");
    EXPECT_TRUE (reply.body == video->slice (0, 1048575)) << "only the first chunk arrives, got " << reply.body.size();
    EXPECT_EQ (relay->getLastError(), "The server returned an incompatible video response.");
    // The failed read is the last one: the third chunk is not asked for.
    EXPECT_EQ (video->calls().size(), 2u);
}

TEST_F (RelayServingTest, ChunkOfTheWrongSizeCutsTheBodyShort)
{
    // Read 2 is the final chunk. Nothing of a chunk with the wrong size is passed on, so the body
    // stops at 2097152 bytes.
    video->shortenCall (2);
    auto reply = get();
    EXPECT_EQ (reply.status(), 200);
    EXPECT_TRUE (reply.body == video->slice (0, 2097151)) << "the first two chunks arrive, got " << reply.body.size();
    EXPECT_EQ (relay->getLastError(), "Incomplete media range");
}

} // namespace krd::test
