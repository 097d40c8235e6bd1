/*
 * Finds where a request head ends and decides whether it is served. A finished head is cut into
 * lines; the request line, then Origin, duplicates and Host must pass before the Range value is
 * parsed, so a head that fails an access check gets 403 whatever range it asks for. Each early
 * return hands back the default RelayRequest, which already is that refusal. The pieces are views
 * into the caller's bytes, and the result keeps none of them.
 */
#include "plus/relay/RelayRequest.h"

#include <algorithm>
#include <string>
#include <vector>

namespace krd::plus
{
namespace
{

bool isBlank (char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view trimmed (std::string_view text)
{
    while (! text.empty() && isBlank (text.front()))
        text.remove_prefix (1);

    while (! text.empty() && isBlank (text.back()))
        text.remove_suffix (1);

    return text;
}

// Only `text` is folded, so the second argument must already be in lower case.
bool equalsIgnoringAsciiCase (std::string_view text, std::string_view lowerCaseName)
{
    if (text.size() != lowerCaseName.size())
        return false;

    for (size_t i = 0; i < text.size(); ++i)
    {
        auto c = text[i];

        if (c >= 'A' && c <= 'Z')
            c = (char) (c - 'A' + 'a');

        if (c != lowerCaseName[i])
            return false;
    }

    return true;
}

// Lines end at LF, CR LF or a lone CR.
std::vector<std::string_view> splitLines (std::string_view head)
{
    std::vector<std::string_view> lines;
    size_t start = 0;

    for (size_t i = 0; i < head.size(); ++i)
    {
        if (head[i] != '\r' && head[i] != '\n')
            continue;

        lines.push_back (head.substr (start, i - start));

        // CR LF is one line end; without this skip every such line would be followed by an empty
        // one.
        if (head[i] == '\r' && i + 1 < head.size() && head[i + 1] == '\n')
            ++i;

        start = i + 1;
    }

    // Only an unterminated rest is added here, so "a\r\n\r\n" gives "a" and one empty line, not
    // two.
    if (start < head.size())
        lines.push_back (head.substr (start));

    return lines;
}

// Split at every single space, so that two spaces in a row give an empty part.
std::vector<std::string_view> splitAtSpaces (std::string_view line)
{
    std::vector<std::string_view> parts;
    size_t start = 0;

    for (auto space = line.find (' '); space != std::string_view::npos; space = line.find (' ', start))
    {
        parts.push_back (line.substr (start, space - start));
        start = space + 1;
    }

    parts.push_back (line.substr (start));
    return parts;
}

// Method and path must match to the letter, and an extra space makes a fourth part and fails. Only
// the first seven characters of the version are compared, so HTTP/1.0 and HTTP/1.1 both pass.
bool isServedRequestLine (const std::vector<std::string_view>& parts, std::string_view path)
{
    return parts.size() == 3
        && (parts[0] == "GET" || parts[0] == "HEAD")
        && parts[1] == path
        && parts[2].substr (0, 7) == "HTTP/1.";
}

/** The header lines the relay looks at. */
struct HeaderValues
{
    std::string_view host, range;
    bool originSeen = false;
    bool duplicateSeen = false;

    void take (std::string_view line)
    {
        const auto colon = line.find (':');
        const auto name = trimmed (line.substr (0, colon));
        // Without a colon the whole line becomes the name and the value is empty, so a bare
        // "Origin" still counts as seen.
        const auto value = colon == std::string_view::npos ? std::string_view() : trimmed (line.substr (colon + 1));

        if (equalsIgnoringAsciiCase (name, "host"))
            record (host, value);
        else if (equalsIgnoringAsciiCase (name, "range"))
            record (range, value);
        else if (equalsIgnoringAsciiCase (name, "origin"))
            originSeen = true;
    }

    // A later line replaces an earlier one; repeating a non-empty value counts as a duplicate.
    void record (std::string_view& recorded, std::string_view value)
    {
        duplicateSeen = duplicateSeen || ! recorded.empty();
        recorded = value;
    }
};

} // namespace

size_t requestHeadBytesIn (std::string_view headSoFar, std::string_view following)
{
    // The blank line may have begun in the last three bytes already there.
    const auto overlap = std::min (headSoFar.size(), (size_t) 3);
    // If the head so far ends in CR LF CR and the next bytes are LF and "abc", the overlap is 3,
    // the mark is found at 0 and the result is 0 + 4 - 3 = 1. Three bytes cannot hold the whole
    // mark, so a match always takes at least one new byte.
    const auto joined = std::string (headSoFar.substr (headSoFar.size() - overlap)) + std::string (following);
    const auto end = joined.find ("\r\n\r\n");
    return end == std::string::npos ? following.size() : end + 4 - overlap;
}

RelayRequest checkRelayRequest (std::string_view head, std::string_view path, int port, juce::int64 totalSize)
{
    RelayRequest request;
    const auto lines = splitLines (head);

    if (lines.empty())
        return request;

    const auto requestLine = splitAtSpaces (lines.front());

    if (! isServedRequestLine (requestLine, path))
        return request;

    HeaderValues headers;

    // The empty line that ends the head passes through here too and matches no name.
    for (size_t i = 1; i < lines.size(); ++i)
        headers.take (lines[i]);

    if (headers.originSeen || headers.duplicateSeen)
        return request;

    // The port is part of the comparison, and a missing Host is an empty value, which fails here.
    if (headers.host != "127.0.0.1:" + std::to_string (port))
        return request;

    request.headOnly = requestLine[0] == "HEAD";
    request.range = parseRangeHeader (headers.range, totalSize);
    request.refusal = request.range.ok ? 0 : 416;
    return request;
}

} // namespace krd::plus
