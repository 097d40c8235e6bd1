/*
 * Checks that a file output replaces the old content completely, and that failure to open shows in
 * each later call as well.
 */
#include "platform/CheckedFileOutput.h"
#include "tests/support/UniqueTemporaryFolder.h"

#include <gtest/gtest.h>

namespace krd
{
namespace
{

class CheckedFileOutputTest : public testing::Test
{
protected:
    ~CheckedFileOutputTest() override { folder.deleteRecursively(); }

    const juce::File folder = test::makeUniqueTemporaryFolder ("krd-output-");
};

TEST_F (CheckedFileOutputTest, ReplacesTheFileWithEverythingWritten)
{
    const auto file = folder.getChildFile ("module.vst3");
    // At 27 bytes the old text is longer than the 9 written below, so a file that was overwritten
    // but not truncated would keep a tail.
    ASSERT_TRUE (file.replaceWithText ("an older and longer content"));

    CheckedFileOutput out (file);
    ASSERT_TRUE (out.openedOk());
    EXPECT_TRUE (out.write ("new ", 4));
    EXPECT_TRUE (out.write ("bytes", 5));
    EXPECT_TRUE (out.close());

    EXPECT_EQ (file.loadFileAsString(), "new bytes");
}

// Nothing to write into: every step says so, the close included.
TEST_F (CheckedFileOutputTest, ReportsAFileThatCouldNotBeOpenedAtEveryStep)
{
    // Two ways to fail: the parent folder does not exist, or the target is itself a folder.
    for (const auto& target : { folder.getChildFile ("missing/module.vst3"), folder })
    {
        CheckedFileOutput out (target);
        EXPECT_FALSE (out.openedOk()) << target.getFullPathName();
        EXPECT_FALSE (out.write ("x", 1));
        EXPECT_FALSE (out.close());
    }
}

} // namespace
} // namespace krd
