/*
 * Runs a real helper process and real renames on disk and checks what launchAndWait and
 * renameWithoutCopying report. The launcher tests build their launches with exitWith, whose text
 * holds the code the helper exits with and, optionally, how many milliseconds it sleeps first. The
 * rename test works in a temporary folder that its fixture creates and deletes.
 */
#include "platform/FileRename.h"
#include "platform/ProcessLauncher.h"
#include "tests/support/UniqueTemporaryFolder.h"

#include <gtest/gtest.h>

namespace krd::test
{
namespace
{

juce::File exitWithProgram()
{
    return juce::File (KRD_EXIT_WITH_PATH);
}

ProcessLaunch exitWith (const juce::String& arguments, bool elevated)
{
    ProcessLaunch launch;
    launch.program = exitWithProgram();
    launch.workingFolder = exitWithProgram().getParentDirectory();
    launch.elevated = elevated;

    // Splits at whitespace and gives quotes no special meaning: "0 3000" becomes the two arguments
    // 0 and 3000, so an argument with a space can't be passed this way.
    for (const auto& argument : juce::StringArray::fromTokens (arguments, false))
        launch.arguments.push_back ({ argument, {} });

    return launch;
}

struct ExitCase
{
    const char* arguments;
    int exitCode;
};

// The installer's exit code is read whole through GetExitCodeProcess: 3010 asks for a restart.
TEST (WindowsLauncher, ReadsTheFullExitCodeWithAndWithoutElevation)
{
    // 3010 doesn't fit in one byte: cut to its low eight bits it would read 194, so this case
    // shows that the whole code arrives.
    const ExitCase cases[] = { { "0", 0 }, { "2", 2 }, { "3010", 3010 } };

    for (const bool elevated : { false, true })
    {
        for (const auto& c : cases)
        {
            const auto result = launchAndWait (exitWith (c.arguments, elevated), {}, 20000);
            EXPECT_EQ (result.status, ProcessWaitResult::Status::exited) << c.arguments << " elevated " << elevated;
            EXPECT_EQ (result.exitCode, c.exitCode) << c.arguments << " elevated " << elevated;
        }
    }
}

TEST (WindowsLauncher, LeavesAProgramRunningPastTheLimitOrOnCancel)
{
    // The helper sleeps 3000 ms, so the first wait runs out at 300 ms. The second has 20 seconds,
    // enough to see the exit, so only the cancel callback can end it as stillRunning.
    EXPECT_EQ (launchAndWait (exitWith ("0 3000", false), {}, 300).status, ProcessWaitResult::Status::stillRunning);
    EXPECT_EQ (launchAndWait (exitWith ("0 3000", false), [] { return true; }, 20000).status,
               ProcessWaitResult::Status::stillRunning);
}

TEST (WindowsLauncher, AMissingProgramFailsToStart)
{
    auto launch = exitWith ("0", false);
    // Only the file name changes; the working folder still exists, so the start fails because of
    // the program alone.
    launch.program = launch.program.getSiblingFile ("NoSuchProgram.exe");
    const auto result = launchAndWait (launch, {}, 2000);
    EXPECT_EQ (result.status, ProcessWaitResult::Status::startFailed);
    EXPECT_NE (result.systemError, 0);
}

class WindowsRename : public ::testing::Test
{
protected:
    void TearDown() override { folder.deleteRecursively(); }

    juce::File folder = makeUniqueTemporaryFolder ("krd-rename-");
};

TEST_F (WindowsRename, MovesFilesAndFoldersButNeverReplaces)
{
    const auto bundle = folder.getChildFile ("Nembra X Pro.vst3");
    ASSERT_TRUE (bundle.getChildFile ("Contents").createDirectory());
    EXPECT_TRUE (renameWithoutCopying (bundle, folder.getChildFile ("staged")));
    EXPECT_TRUE (folder.getChildFile ("staged/Contents").isDirectory());

    const auto source = folder.getChildFile ("new.vst3");
    const auto destination = folder.getChildFile ("user.vst3");
    ASSERT_TRUE (source.replaceWithText ("new"));
    ASSERT_TRUE (destination.replaceWithText ("the user's own"));
    // A refused rename must leave both sides as they were, so the contents of both files are read
    // back.
    EXPECT_FALSE (renameWithoutCopying (source, destination));
    EXPECT_EQ (source.loadFileAsString(), "new");
    EXPECT_EQ (destination.loadFileAsString(), "the user's own");
}

} // namespace
} // namespace krd::test
