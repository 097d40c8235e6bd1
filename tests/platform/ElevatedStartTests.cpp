#include "platform/ElevatedStart.h"
#include "tests/support/StandInProgram.h"
#include "tests/support/UniqueTemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace krd::test
{
namespace
{

class ElevatedStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (program.replaceWithText (standInProgram ("held"), false, false, "\n"));
        ASSERT_TRUE (other.replaceWithText (standInProgram ("swap"), false, false, "\n"));
    }

    void TearDown() override { folder.deleteRecursively(); }

    // What another program of the user's does between the check and the start; the platform may refuse it.
    void replaceProgramAtItsPath() const
    {
        std::error_code refused;
        std::filesystem::rename (std::filesystem::u8path (other.getFullPathName().toStdString()),
                                 std::filesystem::u8path (program.getFullPathName().toStdString()), refused);
    }

    juce::File folder { makeUniqueTemporaryFolder ("krd-elevated-start-") };
    juce::File program { folder.getChildFile ("Setup.exe") };
    juce::File other { folder.getChildFile ("Other.exe") };
};

TEST_F (ElevatedStartTest, ReadsAndStartsTheFileItHoldsWhateverItsPathNamesLater)
{
    const auto expected = program.loadFileAsString();
    ElevatedStart held (program);
    ASSERT_TRUE (held.openedOk());

    replaceProgramAtItsPath();

    EXPECT_EQ (held.getTotalLength(), (juce::int64) expected.length());
    EXPECT_EQ (held.readEntireStreamAsString(), expected);
    EXPECT_TRUE (held.isExhausted());
    ASSERT_TRUE (held.start());

    ASSERT_TRUE (noteAppears (folder.getChildFile ("held")));
    EXPECT_EQ (folder.getChildFile ("held").loadFileAsString().trim(), "0") << "no arguments";
    EXPECT_FALSE (folder.getChildFile ("swap").exists());
}

TEST_F (ElevatedStartTest, NothingToHoldIsNothingToStart)
{
    for (auto& missing : { folder.getChildFile ("Missing.exe"), folder })
    {
        ElevatedStart held (missing);
        EXPECT_FALSE (held.openedOk()) << missing.getFullPathName();
        EXPECT_FALSE (held.start()) << missing.getFullPathName();
    }
}

} // namespace
} // namespace krd::test
