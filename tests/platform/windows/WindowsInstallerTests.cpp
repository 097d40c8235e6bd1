#include "platform/PathSafety.h"
#include "platform/ProcessLauncher.h"
#include "services/install/InstallerRun.h"

#include <gtest/gtest.h>

namespace krd::test
{
namespace
{

// A package that installs one file into Program Files, made with wixl when the tests are built.
class WindowsMsiInstall : public ::testing::Test
{
protected:
    void SetUp() override { uninstall(); }
    void TearDown() override { uninstall(); }

    void uninstall()
    {
        ProcessLaunch removal;
        removal.program = getMsiexecProgram();
        removal.arguments = { { "/x", {} }, { {}, package.getFullPathName() }, { "/qn", {} } };
        launchAndWait (removal, {}, 60000);
    }

    const juce::File package { KRD_TEST_MSI_PATH };
    const juce::File installedFile = juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory)
                                         .getChildFile ("KRD Test Package/readme.txt");
};

TEST_F (WindowsMsiInstall, RunsThePackageSilentlyThroughMsiexec)
{
    ASSERT_TRUE (package.existsAsFile());
    ASSERT_FALSE (installedFile.exists());

    InstallOutcome outcome;
    const auto result = runInstaller (package, outcome, {}, 60000);

    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_FALSE (outcome.rebootRequired);
    EXPECT_EQ (installedFile.loadFileAsString().trim(), "installed by msiexec");
}

// Wine shows a folder that is a symbolic link of the host as a reparse point, as Windows shows a
// junction; the build makes one beside the tests.
TEST (WindowsReparsePoints, AFolderBehindALinkIsNotFree)
{
    const juce::File link (KRD_REPARSE_LINK_PATH), target (KRD_REPARSE_TARGET_PATH);

    EXPECT_TRUE (isReparsePoint (link));
    EXPECT_FALSE (isReparsePoint (target));
    EXPECT_FALSE (isPathFreeOfReparsePoints (link.getChildFile ("VST3/Nembra X Pro.vst3")));
    EXPECT_TRUE (isPathFreeOfReparsePoints (target.getChildFile ("VST3/Nembra X Pro.vst3")));
}

} // namespace
} // namespace krd::test
