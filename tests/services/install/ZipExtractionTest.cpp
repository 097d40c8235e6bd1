#include "services/install/ZipExtraction.h"
#include "tests/services/install/InstallSandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace krd
{

namespace
{
    using namespace std::string_literals;

    // The highest value an unsigned 32-bit size can hold, 4294967295. Two such entries come to
    // 8589934590 bytes, two short of 8 GiB, so a third small entry can set the total to the byte.
    constexpr juce::uint32 largestEntrySize = 0xffffffffu;
    const juce::String incompleteText ("La extraccion esta incompleta. Comprueba el espacio libre y reintenta.");

    // Takes a std::string because it carries its own length: a name with a NUL inside reaches the
    // block whole, where a plain C string would end at the NUL.
    juce::MemoryBlock toBlock (const std::string& bytes)
    {
        return { bytes.data(), bytes.size() };
    }

    // Bytes this process has handed to the system for writing so far, to every file together.
    juce::int64 bytesWrittenByThisProcess()
    {
        // Linux keeps a running count of the bytes passed to write calls on the wchar line, so
        // "wchar: 1234" gives 1234. The count does not go down when a file is deleted, so it still
        // shows data that was written and then removed. It covers the whole process, so callers
        // compare two readings.
        auto io = juce::File ("/proc/self/io").loadFileAsString();
        return io.fromFirstOccurrenceOf ("wchar:", false, false).upToFirstOccurrenceOf ("\n", false, false).trim().getLargeIntValue();
    }

    class ZipExtractionTest : public testing::Test
    {
    protected:
        // The fixed name is what lets getLeftovers tell the package from everything else, and a
        // second call in one test targets the same path. EXPECT_TRUE is used because GoogleTest's
        // fatal ASSERT macros need a function that returns void.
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

            // The search does not descend, so an extraction folder that stays behind counts as one
            // leftover, whether it is empty or full.
            for (auto& file : sandbox.downloads.findChildFiles (juce::File::findFilesAndDirectories, false))
                if (file.getFileName() != "package.zip")
                    leftovers.add (file);

            return leftovers;
        }

        // GoogleTest builds a new fixture object for each test, so every test gets a sandbox
        // object of its own.
        test::InstallSandbox sandbox;
    };

    TEST_F (ZipExtractionTest, ExtractsFilesAndFoldersIntoNewSibling)
    {
        test::ZipBuilder builder;
        // Covers a folder entry with a file below it, a folder that exists through its own entry
        // alone, and a compressed file of 6000 bytes ("notas " is 6 bytes, 1000 times).
        builder.addFolder ("Setup/").addFile ("Setup/readme.txt", juce::String ("hola")).addFolder ("Empty/")
               .addFile ("Setup/notes.txt", juce::String::repeatedString ("notas ", 1000)).deflated();
        auto zip = writeZip (builder);

        juce::File folder;
        auto result = extractInstallerZip (zip, folder);

        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_EQ (folder.getParentDirectory(), zip.getParentDirectory());
        // The second argument turns off case folding, so the prefix must match letter for letter.
        EXPECT_TRUE (folder.getFileName().matchesWildcard ("KRD-extracted-*", false));
        // The suffix is checked by length alone: 32 characters, whatever they are.
        EXPECT_EQ (folder.getFileName().fromFirstOccurrenceOf ("KRD-extracted-", false, false).length(), 32);
        EXPECT_EQ (folder.getChildFile ("Setup/readme.txt").loadFileAsString(), "hola");
        EXPECT_TRUE (folder.getChildFile ("Empty").isDirectory());
        EXPECT_EQ (folder.getChildFile ("Setup/notes.txt").loadFileAsString(), juce::String::repeatedString ("notas ", 1000));
    }

    // One entry that must make the whole archive be refused, either for its name or for being a
    // symbolic link.
    struct UnsafeEntry
    {
        const char* name;
        // When true, the entry is added as a link to ../../outside instead of a file. The name
        // "link" is harmless in itself, so that case is refused for the kind of entry.
        bool symbolicLink;
    };

    // WithParamInterface adds the parameter to the existing fixture. TestWithParam would bring in
    // a second testing::Test base beside the one ZipExtractionTest already has.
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
        // getLeftovers looks inside downloads, but ../../ from an extraction folder there leads
        // above it, so the sandbox root needs its own check.
        EXPECT_FALSE (sandbox.root.getChildFile ("escape.txt").exists());
    }

    // Backslashes and drive letters count because Windows reads them as path syntax, and it drops
    // a trailing dot or space, so "setup." and "setup" can meet in one folder. A leading ~ is
    // there because JUCE treats such a path as absolute on systems other than Windows, which would
    // ignore the extraction folder.
    INSTANTIATE_TEST_SUITE_P (Entries, UnsafeEntryTest, testing::Values (
        UnsafeEntry { "../../escape.txt", false },
        UnsafeEntry { "..\\..\\escape.txt", false },
        UnsafeEntry { "/tmp/escape.txt", false },
        UnsafeEntry { "C:/escape.txt", false },
        UnsafeEntry { "setup./escape.txt", false },
        UnsafeEntry { "setup /escape.txt", false },
        UnsafeEntry { "link", true },
        UnsafeEntry { "~/escape.txt", false },
        UnsafeEntry { "~", false },
        UnsafeEntry { "~root/escape.txt", false },
        UnsafeEntry { "~\\escape.txt", false }));

    // JUCE's string and path functions read and write past the end of a name that is not
    // well-formed UTF-8 (the last one sends its child-path check into a recursion that overflows
    // the stack); a NUL would cut the name short. The bad entry comes after a harmless one.
    TEST_F (ZipExtractionTest, RefusesNamesThatAreNotWellFormedText)
    {
        // C0 AF is an overlong form of "/", E2 82 lacks the third byte of its sequence, and ED A0
        // 80 encodes the surrogate U+D800. The literal with the overlong slashes is split because
        // the "e" of "escape" would otherwise be read as another digit of \xaf. The s suffix keeps
        // the text after the NUL, which a conversion from a plain literal would drop.
        const std::pair<const char*, std::string> names[] = {
            { "23 bytes 0xff", std::string (23, '\xff') },
            { "overlong slashes", "setup\xc0\xaf..\xc0\xaf" "escape.txt" },
            { "sequence cut short", "setup.exe\xe2\x82" },
            { "lone continuation byte", "\x80setup.exe" },
            { "surrogate", "\xed\xa0\x80.exe" },
            { "NUL inside", "setup.exe\0/../../escape.txt"s },
            { "ff 77 2f 50", "\xff\x77\x2f\x50" },
        };

        for (const auto& [what, name] : names)
        {
            test::ZipBuilder builder;
            // The entry is added under the placeholder name "x", and withRawName then supplies the
            // bytes under test, so they need not pass through a juce::String.
            builder.addFile ("first.txt", juce::String ("first")).addFile ("x", juce::String ("escape")).withRawName (toBlock (name));

            juce::File folder;
            EXPECT_EQ (extractInstallerZip (writeZip (builder), folder).getErrorMessage(), "El ZIP contiene una ruta insegura.") << what;
            EXPECT_TRUE (getLeftovers().isEmpty()) << what;
        }

        // Searches the whole sandbox recursively, since a misread name could have put the file at
        // any depth.
        EXPECT_TRUE (sandbox.root.findChildFiles (juce::File::findFiles, true, "escape*").isEmpty());
    }

    // A name of no bytes at all names the extraction folder itself.
    TEST_F (ZipExtractionTest, AnEntryWithAnEmptyNameIsNotExtracted)
    {
        test::ZipBuilder builder;
        builder.addFile ("first.txt", juce::String ("first")).addFile ("x", juce::String ("payload")).withRawName ({});

        juce::File folder;
        // Failure alone is required here; which message is given stays open.
        EXPECT_TRUE (extractInstallerZip (writeZip (builder), folder).failed());
        EXPECT_TRUE (getLeftovers().isEmpty());
    }

    // An entry that declares 1000 bytes and inflates to 16 MiB is stopped at the declared size,
    // not written out to the end of its stream and judged afterwards.
    TEST_F (ZipExtractionTest, StopsAnEntryThatInflatesPastItsDeclaredSize)
    {
        test::ZipBuilder builder;
        // 16 << 20 is 16777216 zero bytes, which deflate shrinks to a tiny fraction.
        builder.addFile ("setup.exe", juce::MemoryBlock (16 << 20, true)).deflated().withDeclaredSize (1000);
        auto zip = writeZip (builder);
        // Shows that the entry really is compressed: a stored one would make the archive larger
        // than 16 MiB.
        ASSERT_LT (zip.getSize(), 1 << 20);

        juce::File folder;
        // Read after the archive has been written, so that the difference covers the extraction
        // and not the making of the package.
        auto writtenBefore = bytesWrittenByThisProcess();
        auto result = extractInstallerZip (zip, folder);
        auto written = bytesWrittenByThisProcess() - writtenBefore;

        EXPECT_EQ (result.getErrorMessage(), incompleteText);
        // The bound is 1 MiB rather than 1000 bytes because the counter includes whatever else the
        // process writes. Inflating the entry to its end would add 16 MiB and clearly exceed it.
        EXPECT_LT (written, 1 << 20) << "bytes written";
        EXPECT_TRUE (getLeftovers().isEmpty());
    }

    // One byte changed on the way keeps every size right: only the CRC-32 tells.
    TEST_F (ZipExtractionTest, RefusesAnEntryWhoseContentDoesNotMatchItsCrc)
    {
        // Runs once with stored and once with deflated data, since the changed byte reaches the
        // checksum by a different route in each.
        for (auto deflate : { false, true })
        {
            test::ZipBuilder builder;
            builder.addFile ("readme.txt", juce::String ("leeme")).addFile ("setup.exe", juce::String::repeatedString ("installer ", 400));

            if (deflate)
                builder.deflated();

            auto zip = writeZip (builder);
            juce::MemoryBlock bytes;
            ASSERT_TRUE (zip.loadFileAsData (bytes));
            auto* begin = static_cast<char*> (bytes.getData());
            // Stored data can be found by its own text. Compressed data cannot, so the search
            // looks for the entry's name instead; local headers precede the central directory, so
            // the first match is the one next to the data. In the stored case the marker is 19
            // characters long, so the byte changed is the space after the second "installer",
            // which becomes "!" (0x20 to 0x21).
            const std::string marker = deflate ? "setup.exe" : "installer installer";
            auto* found = std::search (begin, begin + bytes.getSize(), marker.begin(), marker.end());
            // Must stop the test here, because the next step writes through the pointer that was
            // found.
            ASSERT_NE (found, begin + bytes.getSize());
            // Past the local header's name, inside the entry's data.
            found[marker.size() + (deflate ? 8 : 0)] ^= 0x01;
            ASSERT_TRUE (zip.replaceWithData (bytes.getData(), bytes.getSize()));

            juce::File folder;
            EXPECT_EQ (extractInstallerZip (zip, folder).getErrorMessage(), incompleteText) << "deflated " << deflate;
            // readme.txt is intact, so this also requires that a good file does not outlive the
            // failure of another one.
            EXPECT_TRUE (getLeftovers().isEmpty());
        }
    }

    TEST_F (ZipExtractionTest, RefusesArchivesWithoutEntriesOrNotZip)
    {
        juce::File folder;
        auto empty = writeZip (test::ZipBuilder());
        EXPECT_EQ (extractInstallerZip (empty, folder).getErrorMessage(), "El ZIP del instalador no es valido.");

        auto notZip = sandbox.downloads.getChildFile ("setup.zip");
        // "MZ" opens a Windows executable. The .zip extension must not be enough to have the file
        // accepted.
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
        deleteExtraction (folder);

        builder.addFile ("one-too-many.txt", juce::String ("x"));
        EXPECT_EQ (extractInstallerZip (writeZip (builder), folder).getErrorMessage(), "El ZIP del instalador no es valido.");
        EXPECT_TRUE (getLeftovers().isEmpty());
    }

    // The sizes are declared only (a few bytes are stored), so 8 GiB is judged without writing it:
    // exactly 8 GiB passes the limit and then fails as incomplete; one byte more never starts.
    TEST_F (ZipExtractionTest, JudgesDeclaredTotalAgainst8GiB)
    {
        // Builds three entries whose declared sizes add up to 8589934590 + lastSize. A lastSize of
        // 2 gives 8589934592, which is 8 × 1024³, and 3 gives one byte more.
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

        // The previous call may have set the path even though it failed. Starting from an empty
        // File lets the check below prove that a refusal for size leaves the argument untouched.
        folder = juce::File();
        EXPECT_EQ (extractInstallerZip (writeZip (build (3)), folder).getErrorMessage(),
                   "El ZIP supera el limite de extraccion de 8 GB.");
        EXPECT_EQ (folder, juce::File());
        EXPECT_TRUE (getLeftovers().isEmpty());
    }

    TEST_F (ZipExtractionTest, DeletesFolderWhenAFileArrivesShort)
    {
        test::ZipBuilder builder;
        // Five bytes are stored while ten are declared, the opposite of the entry that inflates
        // too far.
        builder.addFile ("setup.exe", juce::String ("12345")).withDeclaredSize (10);

        juce::File folder;
        auto result = extractInstallerZip (writeZip (builder), folder);

        EXPECT_EQ (result.getErrorMessage(), "La extraccion esta incompleta. Comprueba el espacio libre y reintenta.");
        // The path is handed back even on failure, which is what allows the next check to name the
        // folder that must be gone.
        EXPECT_TRUE (folder.getFileName().startsWith ("KRD-extracted-"));
        EXPECT_FALSE (folder.exists());
    }
}

} // namespace krd
