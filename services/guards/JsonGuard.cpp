/*
 * Screens outside JSON text before JUCE's parser runs on it. Both entry points meet in the byte
 * version, which checks the size, then the UTF-8, then makes one pass over the bytes for nesting
 * depth and number lengths, and only then builds a String and parses. The pass is no full syntax
 * check: what it lets through can still be refused by the parser.
 */
#include "services/guards/JsonGuard.h"

#include "services/guards/Utf8Check.h"

#include <cstring>
#include <limits>

namespace krd
{
namespace
{

// An int64 holds any 18-digit number, but only some of 19 digits (its maximum is
// 9223372036854775807). Leading zeros count as digits too.
constexpr int maxIntegerDigits = 18;  // JUCE accumulates the integer part in an int64
constexpr int maxExponentDigits = 4;  // and the exponent in an int

bool isDigit (char c)
{
    return c >= '0' && c <= '9';
}

// Checks the number that starts at text[i] and moves i past it.
bool skipNumber (const char* text, size_t size, size_t& i)
{
    if (text[i] == '-')
        ++i;

    // JUCE's parser expects a digit after the sign; anything else is not JSON anyway.
    if (i >= size || ! isDigit (text[i]))
        return false;

    int integerDigits = 0;

    while (i < size && isDigit (text[i]))
    {
        ++integerDigits;
        ++i;
    }

    if (integerDigits > maxIntegerDigits)
        return false;

    if (i < size && text[i] == '.')
        for (++i; i < size && isDigit (text[i]); ++i) {}

    if (i < size && (text[i] == 'e' || text[i] == 'E'))
    {
        ++i;

        if (i < size && (text[i] == '+' || text[i] == '-'))
            ++i;

        int exponentDigits = 0;

        for (; i < size && isDigit (text[i]); ++i)
            ++exponentDigits;

        if (exponentDigits > maxExponentDigits)
            return false;
    }

    return true;
}

// Moves i from the opening quote past the closing one, so brackets and digits inside a string are
// not counted. A backslash takes the next byte with it, so an escaped quote does not end the
// string. An unterminated string leaves i at or beyond size, which ends the caller's loop.
void skipString (const char* text, size_t size, size_t& i)
{
    for (++i; i < size && text[i] != '"'; ++i)
        if (text[i] == '\\')
            ++i;

    ++i;
}

juce::Result checkStructure (const char* text, size_t size)
{
    int depth = 0;

    for (size_t i = 0; i < size;)
    {
        const auto c = text[i];

        if (c == '"')
        {
            skipString (text, size, i);
        }
        else if (c == '-' || isDigit (c))
        {
            if (! skipNumber (text, size, i))
                return juce::Result::fail ("JSON number out of range");
        }
        else
        {
            if (c == '[' || c == '{')
            {
                if (++depth > maxJsonNesting)
                    return juce::Result::fail ("JSON nested too deeply");
            }
            else if (c == ']' || c == '}')
            {
                --depth;
            }

            ++i;
        }
    }

    return juce::Result::ok();
}

} // namespace

juce::Result parseGuardedJson (const juce::String& text, juce::var& parsed)
{
    const auto* bytes = text.toRawUTF8();
    return parseGuardedJson (bytes, std::strlen (bytes), parsed);  // JUCE's own length functions misread malformed text
}

juce::Result parseGuardedJson (const void* data, size_t size, juce::var& parsed)
{
    parsed = juce::var();
    const auto* bytes = static_cast<const char*> (data);

    // Must precede the parse, where size is narrowed to int.
    if (size > (size_t) std::numeric_limits<int>::max())
        return juce::Result::fail ("JSON text too large");

    if (! isWellFormedUtf8 (bytes, size))
        return juce::Result::fail ("JSON text is not well-formed UTF-8");

    if (const auto structure = checkStructure (bytes, size); structure.failed())
        return structure;

    auto result = juce::JSON::parse (juce::String::fromUTF8 (bytes, (int) size), parsed);

    // Clears whatever the parser may have stored before it failed.
    if (result.failed())
        parsed = juce::var();

    return result;
}

} // namespace krd
