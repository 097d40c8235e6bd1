/*
 * Checks that readPeFileVersion turns the version block of a PE image on disk into dotted text,
 * and that anything it cannot read gives an empty text. Each test builds an image in memory with
 * PeImageBuilder, writes it to the one temporary file the fixture owns and reads it back by path.
 * The truncation and corruption tests start from an image that reads correctly and use the
 * builder's layout to know where to cut or patch it.
 */
#include "platform/PeVersionResource.h"
#include "tests/support/PeImageBuilder.h"

#include <gtest/gtest.h>

#include <functional>

namespace krd
{
namespace
{

using test::PeImageBuilder;

class FileVersionTest : public testing::Test
{
protected:
    // Replaces the fixture's single file, so an earlier image is gone after the next call and the
    // returned File names the same path each time. A length beyond the image is clamped to its
    // size.
    juce::File writeImage (const juce::MemoryBlock& image, size_t length)
    {
        file.replaceWithData (image.getData(), juce::jmin (length, image.getSize()));
        return file;
    }

    juce::File writeImage (const juce::MemoryBlock& image)
    {
        return writeImage (image, image.getSize());
    }

    // Must stay declared before `file`, whose initialiser calls it. It also deletes the file from
    // disk when the fixture is destroyed.
    juce::TemporaryFile temporary { ".dll" };
    juce::File file = temporary.getFile();
};

struct VersionCase
{
    PeImageBuilder::Format format;
    juce::uint16 machine;
    std::array<int, 4> version;
    const char* expected;
};

TEST_F (FileVersionTest, ReadsTheFixedFileVersionOfBothImageFormats)
{
    const VersionCase cases[] = {
        { PeImageBuilder::Format::pe32Plus, PeImageBuilder::machineAmd64, { 3, 0, 18, 0 }, "3.0.18.0" },
        { PeImageBuilder::Format::pe32, PeImageBuilder::machineI386, { 1, 2, 3, 4 }, "1.2.3.4" },
        { PeImageBuilder::Format::pe32Plus, PeImageBuilder::machineAmd64, { 65535, 65535, 65535, 65535 }, "65535.65535.65535.65535" },
        { PeImageBuilder::Format::pe32, PeImageBuilder::machineI386, { 0, 0, 0, 0 }, "0.0.0.0" },
    };

    for (const auto& c : cases)
    {
        const auto image = PeImageBuilder().withFormat (c.format).withMachine (c.machine)
                               .withFileVersion (c.version[0], c.version[1], c.version[2], c.version[3]).build();
        EXPECT_EQ (readPeFileVersion (writeImage (image)), c.expected);
    }
}

TEST_F (FileVersionTest, FilesWithoutAVersionResourceGiveAnEmptyText)
{
    // No withFileVersion call here: the images are built in both formats but without a version to
    // find.
    EXPECT_EQ (readPeFileVersion (writeImage (PeImageBuilder().build())), "");
    EXPECT_EQ (readPeFileVersion (writeImage (PeImageBuilder().withFormat (PeImageBuilder::Format::pe32).build())), "");

    file.replaceWithText ("not an executable at all");
    EXPECT_EQ (readPeFileVersion (file), "");

    file.replaceWithData (nullptr, 0);
    EXPECT_EQ (readPeFileVersion (file), "");

    EXPECT_EQ (readPeFileVersion (file.getSiblingFile ("missing.dll")), "");
    EXPECT_EQ (readPeFileVersion (file.getParentDirectory()), "");
}

// Any prefix that lacks part of the version block must read as nothing, never as garbage.
TEST_F (FileVersionTest, TruncatedImagesGiveNoVersionUntilTheVersionBlockIsWhole)
{
    const PeImageBuilder builder = PeImageBuilder().withFileVersion (2, 5, 1, 7);
    const auto image = builder.build();
    const auto layout = builder.getLayout();

    for (size_t length = 0; length < image.getSize(); ++length)
    {
        // versionInfoEnd is an exclusive end: if it were 1000, 999 bytes must give nothing and
        // 1000 bytes the full version. Whatever follows the block in the image may be missing.
        const auto expected = length < layout.versionInfoEnd ? "" : "2.5.1.7";
        // Stops at the first wrong length, since one mistake would probably repeat for hundreds of
        // neighbouring lengths.
        ASSERT_EQ (readPeFileVersion (writeImage (image, length)), expected) << "length " << length;
    }
}

struct Corruption
{
    const char* what;
    // A function rather than a number, because the positions come from the layout of the built
    // image.
    std::function<size_t (const PeImageBuilder::Layout&)> offset;
    int byteCount;
    juce::uint32 value;
};

TEST_F (FileVersionTest, CorruptHeadersAndResourceTreesGiveAnEmptyText)
{
    using Layout = PeImageBuilder::Layout;
    // In a resource directory entry the high bit says that the target is another directory; the
    // lower bits are its offset from the start of the resource section.
    const juce::uint32 subdirectory = 0x80000000;

    // Each row damages one field. Offsets 108 and 128 in the optional header are the PE32+
    // positions of the directory count and the resource directory's address. Section headers take
    // 40 bytes, so sectionTable + 40 is the second section. A resource directory has a 16-byte
    // header and 8 bytes per entry: with one entry the root ends at 0x18, where the name level
    // starts, and that ends at 0x30, where the language level starts.
    const Corruption corruptions[] = {
        { "no MZ signature", [] (const Layout&) { return size_t (0); }, 2, 0 },
        { "PE header offset past the end", [] (const Layout&) { return size_t (60); }, 4, 0x7ffffff0 },
        { "PE header offset at the top of the range", [] (const Layout&) { return size_t (60); }, 4, 0xffffffff },
        { "no PE signature", [] (const Layout& l) { return l.peHeader; }, 4, 0 },
        { "no sections", [] (const Layout& l) { return l.peHeader + 6; }, 2, 0 },
        { "too many sections", [] (const Layout& l) { return l.peHeader + 6; }, 2, 0xffff },
        { "no optional header", [] (const Layout& l) { return l.peHeader + 20; }, 2, 0 },
        { "huge optional header", [] (const Layout& l) { return l.peHeader + 20; }, 2, 0xffff },
        { "unknown optional header magic", [] (const Layout& l) { return l.optionalHeader; }, 2, 0x107 },
        { "no resource directory slot", [] (const Layout& l) { return l.optionalHeader + 108; }, 4, 2 },
        { "resource address outside every section", [] (const Layout& l) { return l.optionalHeader + 128; }, 4, 0x9000 },
        { "resource section data past the end", [] (const Layout& l) { return l.sectionTable + 40 + 20; }, 4, 0x100000 },
        { "resource section without raw data", [] (const Layout& l) { return l.sectionTable + 40 + 16; }, 4, 0 },
        { "huge root entry count", [] (const Layout& l) { return l.resourceSection + 12; }, 4, 0xffffffff },
        { "no version type in the root", [] (const Layout& l) { return l.resourceSection + 16; }, 4, 3 },
        { "version type is not a directory", [] (const Layout& l) { return l.resourceSection + 20; }, 4, 0x18 },
        { "name level points back at the root", [] (const Layout& l) { return l.resourceSection + 0x18 + 20; }, 4, subdirectory },
        { "language level points at itself", [] (const Layout& l) { return l.resourceSection + 0x30 + 20; }, 4, subdirectory | 0x30 },
        { "language entry past the section", [] (const Layout& l) { return l.resourceSection + 0x30 + 20; }, 4, 0x7fffffff },
        { "data outside every section", [] (const Layout& l) { return l.versionDataEntry; }, 4, 0xffffff00 },
        { "data smaller than a version block", [] (const Layout& l) { return l.versionDataEntry + 4; }, 4, 8 },
        { "value shorter than the fixed file info", [] (const Layout& l) { return l.versionInfo + 2; }, 2, 0 },
        { "wrong key", [] (const Layout& l) { return l.versionInfo + 6; }, 2, 'X' },
        { "wrong fixed file info signature", [] (const Layout& l) { return l.versionInfo + 40; }, 4, 0xfeef04be },
    };

    const PeImageBuilder builder = PeImageBuilder().withFileVersion (1, 2, 3, 4);
    const auto layout = builder.getLayout();
    // The undamaged image has to read correctly first; otherwise the empty results below would
    // prove nothing about the damage.
    ASSERT_EQ (readPeFileVersion (writeImage (builder.build())), "1.2.3.4");

    for (const auto& corruption : corruptions)
    {
        // A new image for each row keeps the damage from adding up.
        auto image = builder.build();
        const auto at = corruption.offset (layout);

        // Writes the low bytes of the value in little-endian order, as PE fields are stored:
        // 0x9000 over four bytes becomes 00 90 00 00.
        for (int i = 0; i < corruption.byteCount; ++i)
            image[at + (size_t) i] = (char) ((corruption.value >> (8 * i)) & 0xff);

        EXPECT_EQ (readPeFileVersion (writeImage (image)), "") << corruption.what;
    }
}

} // namespace
} // namespace krd
