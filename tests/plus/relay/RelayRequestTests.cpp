/*
 * Sends hand-written request heads to a running relay and checks which ones it serves. The heads
 * are templates, because the port and the path are known only once the fixture has started the
 * relay; the test fills them in just before sending. The table test compares the status alone. The
 * second test pins both kinds of refusal byte for byte and then checks that neither of them made
 * the relay read from the video.
 */
#include "tests/plus/relay/RelayFixture.h"

namespace krd::test
{
namespace
{

using namespace std::string_literals;

// One request head and the status it must get. The heads are written out in full instead of using
// the fixture's request(), since many rows break the very form that request() produces.
struct HeadCase
{
    // Shown when the row fails; the head itself may hold bytes that print badly.
    const char* name;
    // Held as std::string so that a NUL can be part of it. The row with a NUL in the Host value
    // needs the s suffix for this, or the text would end at that byte and the request would never
    // be completed.
    std::string head;   // {path}, {host} and {port} stand for the relay's own
    int status;
};

// Fills in every occurrence, as the row with two Host lines needs. The placeholder must not be
// empty, because an empty one is found at every position and the loop would not end.
std::string replaced (std::string text, const std::string& placeholder, const std::string& value)
{
    // The search goes on behind the inserted value, so a value that contains the placeholder
    // itself is not expanded again.
    for (auto at = text.find (placeholder); at != std::string::npos; at = text.find (placeholder, at + value.size()))
        text.replace (at, placeholder.size(), value);

    return text;
}

// Every rule of the request check, one row each; 200 and 206 are the heads that pass.
const std::vector<HeadCase> headCases {
    { "plain GET",                      "GET {path} HTTP/1.1\r\nHost: {host}\r\n\r\n", 200 },
    { "HTTP/1.0",                       "GET {path} HTTP/1.0\r\nHost: {host}\r\n\r\n", 200 },
    { "POST",                           "POST {path} HTTP/1.1\r\nHost: {host}\r\n\r\n", 403 },
    { "method in lower case",           "get {path} HTTP/1.1\r\nHost: {host}\r\n\r\n", 403 },
    { "query string",                   "GET {path}?t=1 HTTP/1.1\r\nHost: {host}\r\n\r\n", 403 },
    { "absolute form",                  "GET http://{host}{path} HTTP/1.1\r\nHost: {host}\r\n\r\n", 403 },
    { "another path",                   "GET /video.mp4 HTTP/1.1\r\nHost: {host}\r\n\r\n", 403 },
    { "path with a trailing slash",     "GET {path}/ HTTP/1.1\r\nHost: {host}\r\n\r\n", 403 },
    { "HTTP/2",                         "GET {path} HTTP/2\r\nHost: {host}\r\n\r\n", 403 },
    { "version in lower case",          "GET {path} http/1.1\r\nHost: {host}\r\n\r\n", 403 },
    { "two spaces after the method",    "GET  {path} HTTP/1.1\r\nHost: {host}\r\n\r\n", 403 },
    { "space after the version",        "GET {path} HTTP/1.1 \r\nHost: {host}\r\n\r\n", 403 },
    { "tab instead of a space",         "GET\t{path} HTTP/1.1\r\nHost: {host}\r\n\r\n", 403 },
    { "no Host",                        "GET {path} HTTP/1.1\r\n\r\n", 403 },
    { "Host localhost",                 "GET {path} HTTP/1.1\r\nHost: localhost:{port}\r\n\r\n", 403 },
    { "Host without port",              "GET {path} HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 403 },
    { "Host with another port",         "GET {path} HTTP/1.1\r\nHost: 127.0.0.1:1{port}\r\n\r\n", 403 },
    { "Host name in capitals",          "GET {path} HTTP/1.1\r\nHOST: {host}\r\n\r\n", 200 },
    { "Host without blanks",            "GET {path} HTTP/1.1\r\nhost:{host}\r\n\r\n", 200 },
    { "Host with blanks and tabs",      "GET {path} HTTP/1.1\r\n Host \t:  {host} \t\r\n\r\n", 200 },
    { "two Host lines",                 "GET {path} HTTP/1.1\r\nHost: {host}\r\nHost: {host}\r\n\r\n", 403 },
    { "empty Host, then Host",          "GET {path} HTTP/1.1\r\nHost:\r\nHost: {host}\r\n\r\n", 200 },
    { "Host, then empty Host",          "GET {path} HTTP/1.1\r\nHost: {host}\r\nHost:\r\n\r\n", 403 },
    { "Host line without colon",        "GET {path} HTTP/1.1\r\nHost: {host}\r\nHost\r\n\r\n", 403 },
    { "Origin",                         "GET {path} HTTP/1.1\r\nHost: {host}\r\nOrigin: http://{host}\r\n\r\n", 403 },
    { "empty Origin",                   "GET {path} HTTP/1.1\r\nHost: {host}\r\nOrigin:\r\n\r\n", 403 },
    { "Origin in lower case, first",    "GET {path} HTTP/1.1\r\norigin: null\r\nHost: {host}\r\n\r\n", 403 },
    { "two Range lines",                "GET {path} HTTP/1.1\r\nHost: {host}\r\nRange: bytes=0-1\r\nrange: bytes=0-1\r\n\r\n", 403 },
    { "empty Range, then Range",        "GET {path} HTTP/1.1\r\nHost: {host}\r\nRange:\r\nRange: bytes=0-1\r\n\r\n", 206 },
    { "bare LF line ends",              "GET {path} HTTP/1.1\nHost: {host}\n\r\n\r\n", 200 },
    { "lone CR line ends",              "GET {path} HTTP/1.1\rHost: {host}\r\r\n\r\n", 200 },
    { "other headers",                  "GET {path} HTTP/1.1\r\nUser-Agent: engine\r\nHost: {host}\r\nIcy-MetaData: 1\r\n\r\n", 200 },
    // Outside bytes that are not UTF-8 must neither crash the check nor pass for ASCII.
    { "a line of the byte 0xE6",        "GET {path} HTTP/1.1\r\nHost: {host}\r\n\xE6\r\n\r\n", 200 },
    { "header name 0xE6",               "GET {path} HTTP/1.1\r\nHost: {host}\r\n\xE6: \xE6\xE6\r\n\r\n", 200 },
    { "0xE6 after the Host value",      "GET {path} HTTP/1.1\r\nHost: {host}\xE6\r\n\r\n", 403 },
    { "0xE6 inside the path",           "GET {path}\xE6 HTTP/1.1\r\nHost: {host}\r\n\r\n", 403 },
    { "Host spelt with a non-ASCII t",  "GET {path} HTTP/1.1\r\nHos\xC5\xA7: {host}\r\n\r\n", 403 },
    { "Origin spelt with a dotted I",   "GET {path} HTTP/1.1\r\nHost: {host}\r\nOr\xC4\xB0gin: x\r\n\r\n", 200 },
    { "NUL inside the Host value",      "GET {path} HTTP/1.1\r\nHost: {host}\0x\r\n\r\n"s, 403 },
    { "Range of non-ASCII bytes",       "GET {path} HTTP/1.1\r\nHost: {host}\r\nRange: bytes=\xEF\xBC\x91-2\r\n\r\n", 416 },
};

} // namespace

using RelayRequestTest = RelayFixture;

// Sends all rows to the same relay, one after another. Some pairs of rows show that order counts:
// an empty Host before the full one passes, while the same two lines the other way round are
// refused, and an empty Range before a real one gives 206. The rows with bare LF or lone CR line
// ends still finish with CR LF CR LF, the sequence that ends a head.
TEST_F (RelayRequestTest, EveryRuleOfTheRequestHead)
{
    // The numeric address is needed here, as the relay refuses "localhost" even with the right
    // port.
    const auto host = "127.0.0.1:" + std::to_string (port);

    for (const auto& row : headCases)
    {
        auto head = replaced (replaced (replaced (row.head, "{path}", path), "{host}", host), "{port}", std::to_string (port));
        // EXPECT lets the remaining rows run after a failure, so one run lists every rule that
        // broke.
        EXPECT_EQ (exchangeWithRelay (port, head).status(), row.status) << row.name;
    }
}

// Compares the complete raw reply, so an added header, another order or a stray body byte fails
// the test. The 403 tells nothing about the video, while the 416 also gives its size.
TEST_F (RelayRequestTest, RefusalsAreBareHeaderBlocks)
{
    EXPECT_EQ (exchangeWithRelay (port, "POST " + path + " HTTP/1.1\r\n" + hostLine() + "\r\n").raw,
               "HTTP/1.1 403 Forbidden\r\n"
               "Connection: close\r\n"
               "Cache-Control: no-store\r\n"
               "Content-Length: 0\r\n"
               "\r\n");

    // The last byte has the offset 2999999, so 3000000 is the first start that cannot be served.
    EXPECT_EQ (get ("Range: bytes=3000000-\r\n").raw,
               "HTTP/1.1 416 Range Not Satisfiable\r\n"
               "Connection: close\r\n"
               "Cache-Control: no-store\r\n"
               "Content-Range: bytes */3000000\r\n"
               "Content-Length: 0\r\n"
               "\r\n");

    // Both requests went to the same video, so the empty list covers the 403 as well as the 416.
    EXPECT_TRUE (video->calls().empty()) << "a refused request fetches nothing";
}

} // namespace krd::test
