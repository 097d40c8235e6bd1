/*
 * Checks where downloaded packages are kept and which file names are let through. A name from
 * outside is reduced to its last path part and stripped of unusual characters, and becomes empty
 * when no acceptable package name is left.
 */
#include "services/download/DownloadsFolder.h"

#include <gtest/gtest.h>

namespace krd
{
namespace
{

// The folder is looked at only after the call, since getDownloadsFolder is what has to create it.
TEST (DownloadsFolderTest, IsCreatedBelowTheUserApplicationDataFolder)
{
    auto expected = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                        .getChildFile ("TOLVAK Software/Software Center/Downloads");

    EXPECT_EQ (getDownloadsFolder(), expected);
    EXPECT_TRUE (expected.isDirectory());
}

TEST (SanitiseDownloadNameTest, KeepsOnlySafePackageNames)
{
    struct Case
    {
        juce::String name;
        juce::String expected;
    };

    // 176 + 4 characters make 180, the longest name allowed. One more gives an empty result, not a
    // shortened name.
    const auto allowed180 = juce::String::repeatedString ("a", 176) + ".zip";
    const auto allowed181 = juce::String::repeatedString ("a", 177) + ".zip";

    // The last extension decides: "setup.txt.exe" stays and "setup.exe.txt" is refused. The
    // literal with the dash is split because a hex escape would otherwise swallow the "1" after
    // it.
    const Case cases[] = {
        { "Setup.exe", "Setup.exe" },
        { "C:\\Users\\Ana\\Downloads\\Nembra Setup.exe", "Nembra Setup.exe" },
        { "../../etc/Kalbrin.zip", "Kalbrin.zip" },
        { "..\\..\\Windows\\System32\\evil.msi", "evil.msi" },
        { "packages/mac/Rondel.pkg", "Rondel.pkg" },
        { "Valdor (v1.2) [x64]_final-build.dmg", "Valdor v1.2 x64_final-build.dmg" },
        { "a<b>:\"c|?*;%$.zip", "abc.zip" },
        { juce::String::fromUTF8 ("Grivel\xe2\x80\x93" "1.0.exe"), "Grivel1.0.exe" },
        { "SETUP.EXE", "SETUP.EXE" },
        { "Lumbra.Msi", "Lumbra.Msi" },
        { "setup.txt.exe", "setup.txt.exe" },
        { "readme.txt", "" },
        { "setup.exe.txt", "" },
        { "installer", "" },
        { "exe", "" },
        { "setup.exe/", "" },
        { ".", "" },
        { "..", "" },
        { "", "" },
        { allowed180, allowed180 },
        { allowed181, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (sanitiseDownloadName (c.name), c.expected) << "name: " << c.name;
}

// A name from outside whose bytes are not UTF-8 is refused before JUCE's string functions, which
// read and write past the end of such text, ever see it.
TEST (SanitiseDownloadNameTest, RefusesNamesWhoseBytesAreNotUtf8)
{
    // Several rows end in an allowed extension, so only their bytes can be the reason for the
    // refusal.
    const std::string cases[] = {
        std::string (23, '\xff'),
        std::string (23, '\xff') + ".zip",
        "\xff\x77/P.exe",
        "Kalbrin\xc3.zip",
        "Kalbrin\xed\xa0\x80.zip",
        "\xc0\xaf..\xc0\xafsetup.exe",
        "Setup.ex\xf4\x90\x80\x80",
        "Rondel.zip\xe2\x82",
    };

    for (const auto& bytes : cases)
        EXPECT_EQ (sanitiseDownloadName (juce::String::fromUTF8 (bytes.data(), (int) bytes.size())), "")
            << juce::String::toHexString (bytes.data(), (int) bytes.size());
}

} // namespace
} // namespace krd
