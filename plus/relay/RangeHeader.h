#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string_view>

namespace krd::plus
{

/** The part of a video that a Range request value asks for. */
struct ByteRange
{
    juce::int64 first = 0;   // inclusive byte positions
    juce::int64 last = -1;
    int status = 0;          // 200 for the whole video without a Range value, else 206
    bool ok = false;         // false: the value is refused with 416
};

/** Reads a Range request value (raw bytes, already trimmed) against a video of `totalSize` bytes.
    Only a single "bytes=" range is served: "a-b", "a-" and the suffix form "-n"; an empty value
    means the whole video.
*/
ByteRange parseRangeHeader (std::string_view value, juce::int64 totalSize);

/** 1 to 19 characters: an optional leading "-" and ASCII digits only, of a value that fits a
    signed 64-bit integer and is not negative. Nothing else (spaces, "+", other digits) passes.
*/
std::optional<juce::int64> parseInt64Strict (std::string_view text);

} // namespace krd::plus
