/*
 * Runs the UTF-8 check and the JSON guard over tables of named inputs, each with the verdict
 * expected for it. The name is printed when a case fails, since the bytes themselves may not be
 * printable. A last test makes sure that accepted JSON also keeps its values.
 */
#include "services/guards/JsonGuard.h"
#include "services/guards/Utf8Check.h"

#include <gtest/gtest.h>

#include <string>

namespace krd
{
namespace
{

struct Utf8Case
{
    const char* name;
    // A std::string carries its own length, so a case can hold a NUL byte in the middle.
    std::string bytes;
    bool wellFormed;
};

TEST (Utf8Check, AcceptsWellFormedTextAndRefusesEveryMalformedForm)
{
    // The refused forms sit next to accepted ones: f4 8f bf bf is U+10FFFF, the last code point,
    // and f4 90 80 80 would be U+110000. The overlong c0 af would decode to 0x2f, a plain slash,
    // written in two bytes instead of one.
    const Utf8Case cases[] = {
        { "ASCII", "Nembra X Pro", true },
        { "two-byte", "Configuraci\xc3\xb3n", true },
        { "three-byte", "\xe2\x82\xac", true },
        { "four-byte", "\xf0\x9f\x8e\xb9", true },
        { "highest scalar", "\xf4\x8f\xbf\xbf", true },
        { "empty", "", true },
        { "NUL inside", std::string ("a\0b", 3), false },
        { "lone continuation", "\x80", false },
        { "0xFF", "\xff\xff\xff", false },
        { "overlong slash", "\xc0\xaf", false },
        { "overlong three-byte", "\xe0\x80\xaf", false },
        { "surrogate", "\xed\xa0\x80", false },
        { "above U+10FFFF", "\xf4\x90\x80\x80", false },
        { "cut short at the end", "ab\xe2\x82", false },
        { "lead then ASCII", "\xe6w/P", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isWellFormedUtf8 (c.bytes.data(), c.bytes.size()), c.wellFormed) << c.name;
}

struct JsonCase
{
    const char* name;
    std::string text;
    bool accepted;
};

std::string nested (int levels)
{
    // Two levels give "[[]]".
    return std::string ((size_t) levels, '[') + std::string ((size_t) levels, ']');
}

TEST (JsonGuard, RefusesWhatJuceCannotParseSafelyAndParsesTheRest)
{
    // Integers stop at 18 digits because these always fit a signed 64-bit value, while 19 nines do
    // not. Digits of a fraction are not limited that way, and an exponent may have four digits but
    // not five.
    const JsonCase cases[] = {
        { "plain object", R"({"token":"ab","expires_at":1767225600,"products":[{"slug":"x"}]})", true },
        { "nesting at the limit", nested (maxJsonNesting), true },
        { "nesting past the limit", nested (maxJsonNesting + 1), false },
        { "a mebibyte of [", std::string (1048576, '['), false },
        { "brackets inside strings do not nest", "{\"a\":\"" + std::string (1000, '[') + "\"}", true },
        { "escaped quote keeps the string open", R"({"a":"\"[[[["})", true },
        { "18-digit integer", "{\"n\":999999999999999999}", true },
        { "19-digit integer", "{\"n\":9999999999999999999}", false },
        { "20-digit negative", "{\"n\":-12345678901234567890}", false },
        { "fraction of any length", "{\"n\":1." + std::string (5000, '5') + "}", true },
        { "four exponent digits", "{\"n\":1e3000}", true },
        { "long exponent", "{\"n\":1e6666666666}", false },
        { "long negative exponent", "[2.5E-99999]", false },
        { "malformed UTF-8 in a string", "{\"a\":\"\xff\xfe\"}", false },
        { "not JSON at all", "<html>", false },
        { "a sign without digits", "{\"n\":-x}", false },
        { "a sign at the end", "[-", false },
    };

    for (const auto& c : cases)
    {
        // Starts out as a number, so the void check below proves that a refusal clears the value
        // passed in.
        juce::var parsed { 1 };
        const auto result = parseGuardedJson (juce::String::fromUTF8 (c.text.data(), (int) c.text.size()), parsed);
        EXPECT_EQ (result.wasOk(), c.accepted) << c.name;

        if (! c.accepted)
        {
            EXPECT_TRUE (parsed.isVoid()) << c.name;
        }
    }
}

TEST (JsonGuard, KeepsTheParsedValues)
{
    juce::var parsed;
    ASSERT_TRUE (parseGuardedJson (R"({"n":123456789012,"x":-1.5e2,"s":"Configuraci\u00f3n"})", parsed).wasOk());
    // This number needs more than 32 bits, so it would come back changed if it were parsed as an
    // int.
    EXPECT_EQ ((juce::int64) parsed["n"], 123456789012LL);
    EXPECT_DOUBLE_EQ ((double) parsed["x"], -150.0);
    EXPECT_EQ (parsed["s"].toString(), juce::String::fromUTF8 ("Configuraci\xc3\xb3n"));
}

} // namespace
} // namespace krd
