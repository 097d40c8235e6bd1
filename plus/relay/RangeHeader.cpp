/*
 * Turns the text of a Range value into inclusive byte positions inside a video of known size. The
 * value is split at its single dash and each side that is present goes through the strict number
 * parser, so a space, a plus sign or an overflow in either bound refuses the whole value. A
 * refusal is the default ByteRange, whose ok is false.
 */
#include "plus/relay/RangeHeader.h"

#include <algorithm>
#include <limits>

namespace krd::plus
{

std::optional<juce::int64> parseInt64Strict (std::string_view text)
{
    if (text.empty() || text.size() > 19)
        return std::nullopt;

    const auto negative = text.front() == '-';
    const auto digits = negative ? text.substr (1) : text;

    if (digits.empty())
        return std::nullopt;

    // 19 digits may exceed the range; accumulate unsigned and compare before it could wrap.
    constexpr auto largest = (std::uint64_t) std::numeric_limits<juce::int64>::max();
    std::uint64_t value = 0;

    for (const auto c : digits)
    {
        if (c < '0' || c > '9')
            return std::nullopt;

        const auto digit = (std::uint64_t) (c - '0');

        // Tests value * 10 + digit > largest without computing it. With value 922337203685477580,
        // digit 7 gives a limit of 922337203685477580 and passes; digit 8 gives 922337203685477579
        // and is refused.
        if (value > (largest - digit) / 10)
            return std::nullopt;

        value = value * 10 + digit;
    }

    // "-0" is let through as 0.
    if (negative && value != 0)
        return std::nullopt;

    return (juce::int64) value;
}

ByteRange parseRangeHeader (std::string_view value, juce::int64 totalSize)
{
    ByteRange refused;

    if (totalSize <= 0)
        return refused;

    if (value.empty())
        return { 0, totalSize - 1, 200, true };

    constexpr std::string_view unit = "bytes=";

    if (value.substr (0, unit.size()) != unit || value.find (',') != std::string_view::npos)
        return refused;

    const auto bounds = value.substr (unit.size());
    const auto dash = bounds.find ('-');

    if (dash == std::string_view::npos || bounds.find ('-', dash + 1) != std::string_view::npos)
        return refused;

    const auto a = bounds.substr (0, dash);
    const auto b = bounds.substr (dash + 1);

    if (a.empty())
    {
        const auto suffixLength = parseInt64Strict (b);

        if (! suffixLength || *suffixLength <= 0)
            return refused;

        // A suffix longer than the video means all of it: of 1000 bytes, "-200" gives 800 to 999
        // and "-5000" gives 0 to 999, still with status 206.
        return { std::max (totalSize - *suffixLength, (juce::int64) 0), totalSize - 1, 206, true };
    }

    const auto first = parseInt64Strict (a);
    const auto last = b.empty() ? std::optional<juce::int64> (totalSize - 1) : parseInt64Strict (b);

    // Only the start must lie inside the video; an end beyond it is cut below. Of 1000 bytes,
    // "900-2000" gives 900 to 999, while "1000-" is refused.
    if (! first || ! last || *first >= totalSize || *last < *first)
        return refused;

    return { *first, std::min (*last, totalSize - 1), 206, true };
}

} // namespace krd::plus
