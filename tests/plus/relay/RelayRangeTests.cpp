/*
 * Checks how byte ranges are read, first through a running relay and then through the parsing
 * functions called directly. Each row of the range table goes out as a real request, and the
 * status, headers and body that come back are compared with the inclusive byte range in the row.
 * The later tests need no relay: they feed text to the number parser, the head splitter and the
 * range parser. The size of 3,000,000 bytes is written into the range texts and the expected
 * headers, so it has to stay equal to the fixture's videoSize.
 */
#include "plus/relay/RangeHeader.h"
#include "plus/relay/RelayRequest.h"
#include "tests/plus/relay/RelayFixture.h"

#include <optional>
#include <tuple>

namespace krd::test
{
namespace
{

// One Range value and the answer expected for it. Rows with status 416 leave first and last at
// zero, and the test never reads them there.
struct RangeCase
{
    // Absent and empty are separate cases: an empty text still sends a "Range: " line, and the
    // relay answers it with 200 as if there were none.
    std::optional<std::string> value;   // no Range line at all when empty
    int status;
    // Both ends are inclusive, so 0 and 0 mean one byte, not none.
    juce::int64 first = 0, last = 0;    // what a 200 or 206 serves
};

constexpr juce::int64 total = 3000000;

// Valid ranges are cut to the video: "bytes=-500" starts at 3000000 - 500 = 2999500, and
// "bytes=2999999-5000000" serves only the last byte. The range 1048570-1048590 crosses the chunk
// edge at 1048576. A number may have 19 characters, zeros included; the same value written with 20
// is refused.
const std::vector<RangeCase> rangeCases {
    { std::nullopt,                       200, 0, total - 1 },
    { "",                                 200, 0, total - 1 },
    { "bytes=0-",                         206, 0, total - 1 },
    { "bytes=0-0",                        206, 0, 0 },
    { "bytes=100-199",                    206, 100, 199 },
    { "bytes=1048570-1048590",            206, 1048570, 1048590 },
    { "bytes=2999999-5000000",            206, total - 1, total - 1 },
    { "bytes=2999999-",                   206, total - 1, total - 1 },
    { "bytes=-500",                       206, total - 500, total - 1 },
    { "bytes=-3000000",                   206, 0, total - 1 },
    { "bytes=-5000000",                   206, 0, total - 1 },
    { "bytes=0000000000000000001-2",      206, 1, 2 },
    { "bytes=0-9223372036854775807",      206, 0, total - 1 },
    { "bytes=-9223372036854775807",       206, 0, total - 1 },
    { "bytes=3000000-",                   416 },
    { "bytes=3000000-3000001",            416 },
    { "bytes=5-1",                        416 },
    { "bytes=-0",                         416 },
    { "bytes=",                           416 },
    { "bytes=-",                          416 },
    { "bytes=0-99,200-299",               416 },
    { "bytes=0-99,",                      416 },
    { "items=0-1",                        416 },
    { "Bytes=0-1",                        416 },
    { "BYTES=0-1",                        416 },
    { "bytes 0-1",                        416 },
    { "bytes=0-1-2",                      416 },
    { "bytes=--1",                        416 },
    { "bytes= 0-1",                       416 },
    { "bytes=0 -1",                       416 },
    { "bytes=+0-1",                       416 },
    { "bytes=0-+1",                       416 },
    { "bytes=0x0-1",                      416 },
    { "bytes=1e2-",                       416 },
    { "bytes=00000000000000000001-2",     416 },
    { "bytes=0-9223372036854775808",      416 },
    { "bytes=-9223372036854775808",       416 },
    { "bytes=99999999999999999999-",      416 },
};

std::string describe (const std::optional<std::string>& value)
{
    return value ? "Range: " + *value : "no Range";
}

} // namespace

using RelayRangeTest = RelayFixture;

// All rows share one relay and one video, so this also shows that a refused range does not stop
// the relay from serving the next request.
TEST_F (RelayRangeTest, EveryRangeFormOfAThreeMillionByteVideo)
{
    for (const auto& row : rangeCases)
    {
        const auto reply = get (row.value ? "Range: " + *row.value + "\r\n" : std::string());
        const auto name = describe (row.value);
        // A wrong status ends the whole test here, because the checks below depend on which kind
        // of answer came back.
        ASSERT_EQ (reply.status(), row.status) << name;

        if (row.status == 416)
        {
            // A 416 names no range, only the full size after the star.
            EXPECT_EQ (reply.header ("Content-Range"), "bytes */3000000") << name;
            EXPECT_TRUE (reply.body.empty()) << name;
            continue;
        }

        // The + 1 follows from the inclusive ends: 100-199 is 199 - 100 + 1 = 100 bytes.
        EXPECT_EQ (reply.header ("Content-Length"), juce::String (row.last - row.first + 1)) << name;
        // For a 200 the expected text is empty, so a Content-Range with a value fails the row.
        EXPECT_EQ (reply.header ("Content-Range"),
                   row.status == 206 ? "bytes " + juce::String (row.first) + "-" + juce::String (row.last) + "/3000000" : juce::String())
            << name;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing up to three million bytes
        // twice, as EXPECT_EQ would.
        EXPECT_TRUE (reply.body == video->slice (row.first, row.last)) << name << ": wrong bytes";
    }
}

TEST (RelayNumbers, OnlyPlainDecimalDigitsThatFitSixtyFourBits)
{
    // Length and value are separate limits: 9999999999999999999 has the permitted 19 characters
    // but exceeds the 64-bit maximum. The last row passes its length explicitly, since the NUL
    // would otherwise end the text after "1".
    const std::vector<std::pair<std::string, std::optional<juce::int64>>> cases {
        { "0", 0 },
        { "7", 7 },
        { "0000000000000000042", 42 },                     // 19 characters
        { "9223372036854775807", 9223372036854775807LL },
        { "-0", 0 },                                       // a sign, but not a negative value
        { "", std::nullopt },
        { "-", std::nullopt },
        { "-1", std::nullopt },
        { "+1", std::nullopt },
        { " 1", std::nullopt },
        { "1 ", std::nullopt },
        { "1.0", std::nullopt },
        { "00000000000000000042", std::nullopt },          // 20 characters
        { "9223372036854775808", std::nullopt },
        { "9999999999999999999", std::nullopt },
        { "-9223372036854775808", std::nullopt },
        { "\xD9\xA1", std::nullopt },                      // an Arabic-Indic one
        { std::string ("1\0", 2), std::nullopt },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (plus::parseInt64Strict (text), expected) << "\"" << text << "\"";
}

TEST (RelayHead, EndsAtTheFirstBlankLineEvenWhenItBeganInAnEarlierPiece)
{
    // Whatever follows the blank line (a second request, say) is left in the socket.
    const std::vector<std::tuple<std::string, std::string, size_t>> cases {
        { "", "GET / HTTP/1.1\r\n\r\nGET", 18 },
        { "GET / HTTP/1.1\r\n", "\r\nX", 2 },
        { "GET / HTTP/1.1\r\n\r", "\nX", 1 },
        { "GET / HTTP/1.1\r", "\n\r\nX\r\n\r\n", 3 },
        { "GET / HTTP/1.1\r\n", "Host: x", 7 },
        { "\r\n", "\n\r\n", 3 },                            // LF LF is no blank line
        { "GET / HTTP/1.1\r\n\r", "", 0 },
    };

    for (const auto& [before, following, expected] : cases)
        EXPECT_EQ (plus::requestHeadBytesIn (before, following), expected) << before << "|" << following;
}

// With a size of zero or less there is no byte to serve, so even the empty value fails here,
// although it yields the whole of a video that has bytes.
TEST (RelayNumbers, NoRangeOfAnEmptyVideo)
{
    EXPECT_FALSE (plus::parseRangeHeader ("", 0).ok);
    EXPECT_FALSE (plus::parseRangeHeader ("bytes=0-", -1).ok);
}

} // namespace krd::test
