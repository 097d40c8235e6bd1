#include "platform/ElevatedStart.h"
#include "services/update/UpdateDownload.h"
#include "tests/support/UniqueTemporaryFolder.h"

#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>

#include <thread>
#include <windows.h>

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

// From the first byte read until the start has returned, nobody else may change the file at the
// path that ShellExecuteW is given.
TEST (WindowsUpdateLaunch, TheHeldInstallerCannotBeWrittenReplacedRenamedOrDeleted)
{
    const auto folder = makeUniqueTemporaryFolder ("krd-update-hold-");
    const auto installer = folder.getChildFile ("KRD-Software-Center-Setup-0.2.6.exe");
    const auto other = folder.getChildFile ("other.exe");
    const auto moved = folder.getChildFile ("moved.exe");
    ASSERT_TRUE (juce::File (KRD_WRITE_MARKER_PATH).copyFileTo (installer));
    ASSERT_TRUE (juce::File (KRD_WRITE_MARKER_PATH).copyFileTo (other));
    const auto installerPath = installer.getFullPathName();
    const auto path = installerPath.toWideCharPointer();

    {
        ElevatedStart held (installer);
        ASSERT_TRUE (held.openedOk());

        const auto writer = CreateFileW (path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_EQ (writer, INVALID_HANDLE_VALUE);
        EXPECT_EQ (GetLastError(), (DWORD) ERROR_SHARING_VIOLATION);
        EXPECT_FALSE (MoveFileExW (other.getFullPathName().toWideCharPointer(), path, MOVEFILE_REPLACE_EXISTING));
        EXPECT_FALSE (MoveFileW (path, moved.getFullPathName().toWideCharPointer()));
        EXPECT_FALSE (DeleteFileW (path));

        juce::MemoryBlock bytes;
        held.readIntoMemoryBlock (bytes);
        EXPECT_EQ ((juce::int64) bytes.getSize(), installer.getSize());
    }

    // The hold ends with the object.
    EXPECT_TRUE (MoveFileW (path, moved.getFullPathName().toWideCharPointer()));
    folder.deleteRecursively();
}

} // namespace
} // namespace krd::test
