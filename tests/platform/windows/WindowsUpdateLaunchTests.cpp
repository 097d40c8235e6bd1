/*
 * Copies the marker-writing helper into a temporary folder under an installer's name, describes
 * the copy in an UpdateInfo, passes both to launchVerifiedInstaller and then looks for the file
 * that the helper writes when it runs.
 */
#include "services/update/UpdateDownload.h"
#include "tests/support/UniqueTemporaryFolder.h"

#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>

#include <thread>

namespace krd::test
{
namespace
{

// The verified installer is started through ShellExecuteW "runas" without arguments, and the
// program does not wait for it.
TEST (WindowsUpdateLaunch, StartsTheVerifiedInstallerWithoutArguments)
{
    const auto folder = makeUniqueTemporaryFolder ("krd-update-launch-");
    const auto installer = folder.getChildFile ("KRD-Software-Center-Setup-0.2.6.exe");
    ASSERT_TRUE (juce::File (KRD_WRITE_MARKER_PATH).copyFileTo (installer));

    UpdateInfo info;
    info.version = "0.2.6";
    info.filename = installer.getFileName();
    // Size and hash are taken from the copy itself, so the description matches the file that is
    // launched.
    info.sizeBytes = installer.getSize();
    info.sha256 = juce::SHA256 (installer).toHexString();

    const auto result = launchVerifiedInstaller (info, installer);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

    const auto marker = installer.getSiblingFile (installer.getFileName() + ".started");

    // The launch can return before the helper has run, so the marker is polled for up to 200 × 50
    // ms, or 10 seconds.
    for (int i = 0; i < 200 && ! marker.existsAsFile(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (50));

    EXPECT_EQ (marker.loadFileAsString(), "started");
    folder.deleteRecursively();
}

} // namespace
} // namespace krd::test
