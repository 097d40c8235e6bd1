#include "services/catalogue/BuildSettings.h"
#include "services/update/UpdateRules.h"

#include <gtest/gtest.h>

namespace krd::test
{
namespace
{

struct UrlCase
{
    juce::String url;
    bool allowLocal;
    bool allowed;
};

TEST (UpdateUrlRule, AcceptsOnlyTheMakerHostsOverHttpsAndLoopbackWhenAllowed)
{
    const auto shop = buildSettings::shopHost();
    const auto site = buildSettings::siteHost();

    const UrlCase cases[] = {
        { "https://" + shop + "/wp-content/uploads/krd-center/updates/stable.json", false, true },
        { "https://" + site + "/downloads/KRDSetup.exe", false, true },
        { "HTTPS://" + shop.toUpperCase() + "/stable.json", false, true },
        { "https://" + shop + ":8443/stable.json", false, true },
        { "https://cdn." + shop + "/stable.json", false, false },
        { "https://" + shop + ".attacker.example/stable.json", false, false },
        { "https://attacker.example/stable.json", false, false },
        { "https://attacker.example@" + shop + "/stable.json", false, false },
        { "https://" + shop + "/stable.json#" + shop, false, false },
        { "https://" + shop + "/stable json", false, false },
        { "http://" + shop + "/stable.json", false, false },
        { "ftp://" + shop + "/stable.json", false, false },
        { "https:///stable.json", false, false },
        { "https:///" + shop + "/stable.json", false, false },
        { "https:////" + site + "/downloads/KRDSetup.exe", false, false },
        { "https:///127.0.0.1/stable.json", true, false },
        { "https://" + shop + "?/stable.json", false, true },
        { "https://127.0.0.1/stable.json", false, false },
        { "http://localhost/stable.json", false, false },
        { "https://127.0.0.1:4443/stable.json", true, true },
        { "https://localhost/stable.json", true, true },
        { "http://127.0.0.1:8080/stable.json", true, true },
        { "http://LOCALHOST/stable.json", true, true },
        { "http://" + shop + "/stable.json", true, false },
        { "https://127.0.0.2/stable.json", true, false },
        { "https://user@127.0.0.1/stable.json", true, false },
    };

    for (auto& c : cases)
        EXPECT_EQ (isAllowedUpdateUrl (c.url, c.allowLocal), c.allowed) << c.url << " allowLocal " << c.allowLocal;
}

TEST (UpdateUrlPath, IsThePathOfTheParsedUrlWithoutQuery)
{
    const std::pair<const char*, const char*> cases[] = {
        { "https://www.tolvak.example/downloads/KRDSetup.exe", "downloads/KRDSetup.exe" },
        { "https://www.tolvak.example:8443/KRDSetup.exe?from=mail", "KRDSetup.exe" },
        { "https://www.tolvak.example?/KRDSetup.exe", "" },
        { "https://www.tolvak.example/?/KRDSetup.exe", "" },
        { "https://www.tolvak.example", "" },
    };

    for (auto& [url, path] : cases)
        EXPECT_EQ (pathOfUrl (url), path) << url;
}

TEST (UpdateVersionRule, MatchesTheWholeTextOnly)
{
    // Valid texts have three or four groups of one to four digits. The row ending in a newline
    // matters because a "$" in many regular expression engines also matches just before a final
    // newline.
    const std::pair<const char*, bool> cases[] = {
        { "0.2.5", true }, { "1.0.54.9999", true }, { "9999.9999.9999", true },
        { "0.2", false }, { "1.2.3.4.5", false }, { "v1.2.3", false }, { "1.2.3-beta", false },
        { "1.2.33333", false }, { "", false }, { "1..2", false }, { " 1.2.3", false }, { "1.2.3\n", false },
    };

    for (auto& [text, valid] : cases)
        EXPECT_EQ (isValidUpdateVersion (text), valid) << text;
}

TEST (UpdateVersionOrder, ComparesGroupsAsNumbers)
{
    struct Case { const char* candidate; const char* current; bool newer; };
    const Case cases[] = {
        { "0.2.10", "0.2.9", true },
        { "0.2.9", "0.2.10", false },
        { "0.2.5", "0.2.5", false },
        { "0.2.5.0", "0.2.5", false },
        { "0.2.5.1", "0.2.5", true },
        { "1.0.0", "0.9999.9999", true },
        { "0.2.6", "", false },
        { "latest", "0.2.5", false },
    };

    for (auto& c : cases)
        EXPECT_EQ (isNewerUpdateVersion (c.candidate, c.current), c.newer) << c.candidate << " vs " << c.current;
}

TEST (UpdateBase64, WantsPaddedStandardAlphabetWithinTheLimit)
{
    std::vector<unsigned char> bytes;

    // The characters stand for 62, 63 and 60, whose bits regroup into 0xfb and 0xff; they also
    // cover both symbols in which the standard and URL-safe alphabets differ.
    EXPECT_TRUE (decodeBase64 ("+/8=", bytes, 4));
    EXPECT_EQ (bytes, (std::vector<unsigned char> { 0xfb, 0xff }));

    // Three bytes with a limit of three: the limit is inclusive. The size also shows that the two
    // earlier bytes were replaced, not added to.
    EXPECT_TRUE (decodeBase64 ("AAAA", bytes, 3));
    EXPECT_EQ (bytes.size(), 3u);

    // The last text is well formed but decodes to four bytes, one over the limit; the others fail
    // on emptiness, padding, alphabet or spaces.
    for (auto* refused : { "", "+/8", "-_8=", "+/8= ", "+/ 8=", "AAAAAA==" })
        EXPECT_FALSE (decodeBase64 (refused, bytes, 3)) << refused;

    // The text has 100 characters, and 2 x 30 + 32 allows 92.
    EXPECT_FALSE (decodeBase64 (juce::String::repeatedString ("A", 100), bytes, 30)) << "longer than 2 x max + 32";
}

TEST (UpdateHexRule, IsExactlySixtyFourLowerCaseDigits)
{
    // Two characters repeated 32 times give exactly 64; the third check adds one more to make 65.
    EXPECT_TRUE (isLowerHex64 (juce::String::repeatedString ("0a", 32)));
    EXPECT_FALSE (isLowerHex64 (juce::String::repeatedString ("0A", 32)));
    EXPECT_FALSE (isLowerHex64 (juce::String::repeatedString ("0a", 32) + "0"));
    EXPECT_FALSE (isLowerHex64 (juce::String::repeatedString ("0g", 32)));
}

} // namespace
} // namespace krd::test
