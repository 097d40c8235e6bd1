/*
 * Checks isUnsafeZipPath on its own, one path per test case and without any archive. A path passes
 * or fails as plain text, so nothing has to exist on disk.
 */
#include "services/install/ZipSafety.h"

#include <gtest/gtest.h>

namespace krd
{

namespace
{
    struct PathCase
    {
        const char* path;
        // The verdict expected from isUnsafeZipPath; true means the path must be refused.
        bool unsafe;
    };

    class ZipPathTest : public testing::TestWithParam<PathCase> {};

    TEST_P (ZipPathTest, JudgesEntryPath)
    {
        EXPECT_EQ (isUnsafeZipPath (GetParam().path), GetParam().unsafe) << GetParam().path;
    }

    // The accepted paths mark the edges of the rules: an empty component, a trailing slash, a
    // leading dot and "..name" all pass, while a component that is exactly "." or ".." does not. A
    // colon is refused beyond drive letters too, as in "setup.exe:Zone.Identifier", which names an
    // alternate stream on NTFS.
    INSTANTIATE_TEST_SUITE_P (Paths, ZipPathTest, testing::Values (
        PathCase { "KRD Lumbra.vst3/Contents/x86_64-win/KRD Lumbra.vst3", false },
        PathCase { "Setup/", false },
        PathCase { "a//b.txt", false },
        PathCase { "Contents\\Resources\\info.json", false },
        PathCase { "a/.hidden", false },
        PathCase { "..name/b", false },
        PathCase { "/etc/passwd", true },
        PathCase { "\\Windows\\System32\\x.dll", true },
        PathCase { "\\\\server\\share\\x.dll", true },
        PathCase { "C:/Windows/x.dll", true },
        PathCase { "C:x.dll", true },
        PathCase { "setup.exe:Zone.Identifier", true },
        PathCase { "../x.dll", true },
        PathCase { "a/../../x.dll", true },
        PathCase { "a\\..\\..\\x.dll", true },
        PathCase { "..", true },
        PathCase { "./a", true },
        PathCase { "a/./b", true },
        PathCase { "folder./b", true },
        PathCase { "a/b.", true },
        PathCase { "folder /b", true },
        PathCase { "a/b ", true },
        PathCase { "a/b\t", true }));
}

} // namespace krd
