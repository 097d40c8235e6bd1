/*
 * Checks that a rename moves a file or folder to a free name and refuses, without touching
 * anything, when the destination is taken. The main test sets up each kind of obstacle in an
 * emptied folder, lists the folder, attempts the rename and compares the list afterwards. The list
 * covers names, file contents and link targets, so a change to the source shows as well as one to
 * the destination.
 */
#include "platform/FileRename.h"
#include "tests/support/UniqueTemporaryFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace krd
{
namespace
{

class FileRenameTest : public testing::Test
{
protected:
    ~FileRenameTest() override { folder.deleteRecursively(); }

    // Every entry below the folder, links as links: equal lists mean nothing was touched.
    std::string describe() const
    {
        juce::StringArray lines;

        for (auto& found : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories,
                                                          juce::File::FollowSymlinks::no))
        {
            auto file = found.getFile();
            auto line = file.getRelativePathFrom (folder);

            // Links are tested first, because the checks for a folder and the reading of contents
            // would follow them to their target.
            if (file.isSymbolicLink())
                line << " -> " << file.getNativeLinkedTarget();
            else if (file.isDirectory())
                line << "/";
            else
                line << "=" << file.loadFileAsString();

            lines.add (line);
        }

        // Directory iteration promises no order, so the lines are sorted to make two lists
        // comparable.
        lines.sort (false);
        return lines.joinIntoString ("\n").toStdString();
    }

    const juce::File folder = test::makeUniqueTemporaryFolder ("krd-rename-");
    const juce::File source = folder.getChildFile ("source");
    const juce::File destination = folder.getChildFile ("destination");
};

struct OccupiedDestination
{
    const char* what;
    bool sourceIsFolder;
    // Puts the obstacle in place, and returns false if that was not possible.
    std::function<bool (const juce::File& destination)> occupy;
    bool isLink = false;
};

// A rollback moves the user's bundle back over whatever stands there: it must never replace it,
// whatever it is, a dangling link included.
TEST_F (FileRenameTest, NeverReplacesWhatStandsAtTheDestination)
{
    const auto writeFile = [] (const juce::File& file) { return file.replaceWithText ("user's"); };
    const auto makeFolder = [] (const juce::File& file) { return file.createDirectory().wasOk(); };
    const auto danglingLink = [] (const juce::File& file)
    {
        // Called on the target, with the link to create as the argument. "gone" is never created,
        // so the link dangles, and a plain existence check that follows links would take the
        // destination for free.
        return file.getSiblingFile ("gone").createSymbolicLink (file, true);
    };

    // A plain POSIX rename would silently replace the destination for a file onto a file, a folder
    // onto an empty folder and a file onto a dangling link.
    const OccupiedDestination cases[] = {
        { "file onto a file", false, writeFile },
        { "folder onto a file", true, writeFile },
        { "folder onto an empty folder", true, makeFolder },
        { "file onto a dangling link", false, danglingLink, true },
        { "folder onto a dangling link", true, danglingLink, true },
    };

    for (const auto& c : cases)
    {
        // Removes what the previous case left, so that source and obstacle are the folder's sole
        // content.
        folder.deleteRecursively();
        folder.createDirectory();

        if (c.sourceIsFolder)
            source.getChildFile ("inner.txt").create();
        else
            source.replaceWithText ("new");

        if (! c.occupy (destination))
        {
            // Windows makes symbolic links only for holders of a privilege the test may lack.
            EXPECT_TRUE (c.isLink) << c.what;
            continue;
        }

        // Taken after the obstacle is in place and before the attempt.
        const auto before = describe();

        EXPECT_FALSE (renameWithoutCopying (source, destination)) << c.what;
        EXPECT_EQ (describe(), before) << c.what;
    }
}

TEST_F (FileRenameTest, MovesFileOrFolderToAFreeName)
{
    // A folder with a file in it, so that the content has to arrive along with the name.
    source.createDirectory();
    source.getChildFile ("inner.txt").replaceWithText ("bundle");

    ASSERT_TRUE (renameWithoutCopying (source, destination));
    EXPECT_FALSE (source.exists());
    EXPECT_EQ (destination.getChildFile ("inner.txt").loadFileAsString(), "bundle");

    EXPECT_FALSE (renameWithoutCopying (source, folder.getChildFile ("other"))) << "the source is gone";
}

} // namespace
} // namespace krd
