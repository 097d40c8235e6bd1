#pragma once

#include "plus/relay/RangeHeader.h"

#include <string_view>

namespace krd::plus
{

/** What the relay makes of one complete request head. */
struct RelayRequest
{
    int refusal = 403;       // 0 when the request is served, else the status that refuses it: 403 or 416
    bool headOnly = false;   // HEAD: the same header lines as GET, no body
    ByteRange range;         // what to serve when it is not refused
};

/** How many of the bytes that follow an unfinished head belong to it: up to and including the
    CR LF CR LF that ends it, or all of them when it does not end among them.
*/
size_t requestHeadBytesIn (std::string_view headSoFar, std::string_view following);

/** Checks a request head as received, up to and including its blank line, for the relay that
    serves `path` on 127.0.0.1:`port` a video of `totalSize` bytes.

    The head comes from any local process, so it is read as raw bytes and never becomes a string
    of the framework: only the exact ASCII tokens of the request line, the Host value and a single
    "bytes=" range are accepted, and header names are compared in ASCII without letter case.
    Requests a browser could send on a page's behalf (an Origin line) and heads that repeat Host
    or Range are refused.
*/
RelayRequest checkRelayRequest (std::string_view head, std::string_view path, int port, juce::int64 totalSize);

} // namespace krd::plus
