#include "services/install/ZipExtraction.h"
#include "tests/services/install/InstallSandbox.h"

#include <gtest/gtest.h>

namespace krd
{

namespace
{
    constexpr juce::uint32 largestEntrySize = 0xffffffffu;

    class ZipExtractionTest : public testing::Test
    {
    protected:
        juce::File writeZip (const test::ZipBuilder& builder)
        {
            auto zip = sandbox.downloads.getChildFile ("package.zip");
            EXPECT_TRUE (builder.writeTo (zip));
            return zip;
        }

        // Everything next to the package other than the package itself.
        juce::Array<juce::File> getLeftovers()
        {
            juce::Array<juce::File> leftovers;

            for (auto& file : sandbox.downloads.findChildFiles (juce::File::findFilesAndDirectories, false))
                if (file.getFileName() != "package.zip")
                    leftovers.add (file);

            return leftovers;
        }

        test::InstallSandbox sandbox;
    };

    TEST_F (ZipExtractionTest, ExtractsFilesAndFoldersIntoNewSibling)
    {
        test::ZipBuilder builder;
        builder.addFolder ("Setup/").addFile ("Setup/readme.txt", juce::String ("hola")).addFolder ("Empty/");
        auto zip = writeZip (builder);

        juce::File folder;
        auto result = extractInstallerZip (zip, folder);

        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_EQ (folder.getParentDirectory(), zip.getParentDirectory());
        EXPECT_TRUE (folder.getFileName().matchesWildcard ("KRD-extracted-*", false));
        EXPECT_EQ (folder.getFileName().fromFirstOccurrenceOf ("KRD-extracted-", false, false).length(), 32);
        EXPECT_EQ (folder.getChildFile ("Setup/readme.txt").loadFileAsString(), "hola");
        EXPECT_TRUE (folder.getChildFile ("Empty").isDirectory());
    }

    struct UnsafeEntry
    {
        const char* name;
        bool symbolicLink;
    };

    class UnsafeEntryTest : public ZipExtractionTest,
                            public testing::WithParamInterface<UnsafeEntry> {};

    // The bad entry comes last, after harmless ones: nothing at all may be written.
    TEST_P (UnsafeEntryTest, RefusesBeforeWritingAnything)
    {
        test::ZipBuilder builder;
        builder.addFile ("first.txt", juce::String ("first"));

        if (GetParam().symbolicLink)
            builder.addSymbolicLink (GetParam().name, "../../outside");
        else
            builder.addFile (GetParam().name, juce::String ("escape"));

        juce::File folder;
        auto result = extractInstallerZip (writeZip (builder), folder);

        EXPECT_EQ (result.getErrorMessage(), "El ZIP contiene una ruta insegura.");
        EXPECT_TRUE (getLeftovers().isEmpty());
        EXPECT_FALSE (sandbox.root.getChildFile ("escape.txt").exists());
    }

    INSTANTIATE_TEST_SUITE_P (Entries, UnsafeEntryTest, testing::Values (
        UnsafeEntry { "../../escape.txt", false },
        UnsafeEntry { "..\\..\\escape.txt", false },
        UnsafeEntry { "/tmp/escape.txt", false },
        UnsafeEntry { "C:/escape.txt", false },
        UnsafeEntry { "setup./escape.txt", false },
        UnsafeEntry { "setup /escape.txt", false },
        UnsafeEntry { "link", true }));

    TEST_F (ZipExtractionTest, RefusesArchivesWithoutEntriesOrNotZip)
    {
        juce::File folder;
        auto empty = writeZip (test::ZipBuilder());
        EXPECT_EQ (extractInstallerZip (empty, folder).getErrorMessage(), "El ZIP del instalador no es valido.");

        auto notZip = sandbox.downloads.getChildFile ("setup.zip");
        notZip.replaceWithText ("MZ this is an installer, not an archive");
        EXPECT_EQ (extractInstallerZip (notZip, folder).getErrorMessage(), "El ZIP del instalador no es valido.");
    }

    TEST_F (ZipExtractionTest, AcceptsAtMost4096Entries)
    {
        test::ZipBuilder builder;

        for (int i = 0; i < 4096; ++i)
            builder.addFile ("files/" + juce::String (i) + ".txt", juce::String (i));

        juce::File folder;
        auto result = extractInstallerZip (writeZip (builder), folder);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_EQ (folder.getChildFile ("files/4095.txt").loadFileAsString(), "4095");
        folder.deleteRecursively();

        builder.addFile ("one-too-many.txt", juce::String ("x"));
        EXPECT_EQ (extractInstallerZip (writeZip (builder), folder).getErrorMessage(), "El ZIP del instalador no es valido.");
        EXPECT_TRUE (getLeftovers().isEmpty());
    }

    // The sizes are declared only (a few bytes are stored), so 8 GiB is judged without writing it:
    // exactly 8 GiB passes the limit and then fails as incomplete; one byte more never starts.
    TEST_F (ZipExtractionTest, JudgesDeclaredTotalAgainst8GiB)
    {
        auto build = [] (juce::uint32 lastSize)
        {
            test::ZipBuilder builder;
            builder.addFile ("a.bin", juce::String ("a")).withDeclaredSize (largestEntrySize)
                   .addFile ("b.bin", juce::String ("b")).withDeclaredSize (largestEntrySize)
                   .addFile ("c.bin", juce::String ("c")).withDeclaredSize (lastSize);
            return builder;
        };

        juce::File folder;
        EXPECT_EQ (extractInstallerZip (writeZip (build (2)), folder).getErrorMessage(),
                   "La extraccion esta incompleta. Comprueba el espacio libre y reintenta.");
        EXPECT_TRUE (getLeftovers().isEmpty());

        folder = juce::File();
        EXPECT_EQ (extractInstallerZip (writeZip (build (3)), folder).getErrorMessage(),
                   "El ZIP supera el limite de extraccion de 8 GB.");
        EXPECT_EQ (folder, juce::File());
        EXPECT_TRUE (getLeftovers().isEmpty());
    }

    TEST_F (ZipExtractionTest, DeletesFolderWhenAFileArrivesShort)
    {
        test::ZipBuilder builder;
        builder.addFile ("setup.exe", juce::String ("12345")).withDeclaredSize (10);

        juce::File folder;
        auto result = extractInstallerZip (writeZip (builder), folder);

        EXPECT_EQ (result.getErrorMessage(), "La extraccion esta incompleta. Comprueba el espacio libre y reintenta.");
        EXPECT_TRUE (folder.getFileName().startsWith ("KRD-extracted-"));
        EXPECT_FALSE (folder.exists());
    }
}

} // namespace krd
