/*
 * Checks that an installer is started when its size and SHA-256 match the signed release, and
 * refused otherwise. The fixture writes a small shell script as the installer and derives the
 * release from it. When started, the script leaves a file named "ran" beside itself, so the tests
 * see a launch by its effect on disk. verifyInstallerFile is also tested directly, without
 * starting anything.
 */
#include "services/update/UpdateDownload.h"
#include "tests/support/TestUpdateChannel.h"
#include "tests/support/UniqueTemporaryFolder.h"

#include <gtest/gtest.h>

namespace krd::test
{
namespace
{

// A stand-in installer: it notes, beside itself, that it ran and with how many arguments.
const char* const recordingInstaller = "#!/bin/sh\necho \"$#\" > \"$(dirname \"$0\")/ran\"\n";

class InstallerLaunch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Written without a byte order mark and with plain \n line ends, since the system looks
        // for #! in the first two bytes and a carriage return would become part of the
        // interpreter's name.
        installer.replaceWithText (recordingInstaller, false, false, "\n");
        // Must follow the write above, because the release describes the file as it is on disk at
        // this moment.
        release = TestUpdateChannel::releaseOf ("0.2.6", "https://127.0.0.1/" + installer.getFileName(), installer);
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::File marker() const { return folder.getChildFile ("ran"); }

    // The installer is not waited for: its note appears some time after the launch returned.
    bool ranWithinBound() const
    {
        // Waits at most 500 × 10 ms, about 5 seconds. It tests for content rather than existence
        // because the shell creates the file for the redirection before echo writes into it.
        for (int round = 0; round < 500 && marker().loadFileAsString().isEmpty(); ++round)
            juce::Thread::sleep (10);

        return marker().loadFileAsString().isNotEmpty();
    }

    // Declared before installer, whose initialiser uses it; members are initialised in order of
    // declaration.
    juce::File folder { makeUniqueTemporaryFolder ("krd-update-launch-") };
    juce::File installer { folder.getChildFile ("KRDSoftwareCenter-0.2.6.exe") };
    UpdateInfo release;
};

TEST_F (InstallerLaunch, AVerifiedInstallerIsStartedWithoutArguments)
{
    const auto result = launchVerifiedInstaller (release, installer);

    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    ASSERT_TRUE (ranWithinBound());
    // The script writes $#, the number of its arguments.
    EXPECT_EQ (marker().loadFileAsString().trim(), "0");
}

TEST_F (InstallerLaunch, AFileChangedSinceTheDownloadIsNotStarted)
{
    struct Case { const char* name; juce::String content; const char* error; };
    // Changes three letters and no length, so the size check passes and the digest alone can
    // reveal the change.
    const juce::String sameSize = juce::String (recordingInstaller).replace ("ran", "RAN");
    const Case cases[] = {
        { "same size, other bytes", sameSize, "El SHA-256 del instalador no coincide con el manifiesto firmado." },
        { "longer", juce::String (recordingInstaller) + "# more\n", "El instalador no tiene el tamaño firmado." },
        { "empty", "", "El instalador no tiene el tamaño firmado." },
    };

    for (auto& c : cases)
    {
        installer.replaceWithText (c.content, false, false, "\n");
        // The messages hold accented letters, so they are decoded explicitly as UTF-8;
        // juce::String's constructor from a plain char pointer expects ASCII.
        EXPECT_EQ (launchVerifiedInstaller (release, installer).getErrorMessage(), juce::String::fromUTF8 (c.error)) << c.name;
    }

    // A missing file is reported with the same text as one of the wrong size.
    installer.deleteFile();
    EXPECT_EQ (launchVerifiedInstaller (release, installer).getErrorMessage(),
               juce::String::fromUTF8 ("El instalador no tiene el tamaño firmado."));

    EXPECT_FALSE (marker().exists());
}

TEST_F (InstallerLaunch, AFileTheSystemCannotStartGivesTheAuthorisationText)
{
    // Verified bytes that are no program of this system: the start is refused.
    installer.replaceWithText ("MZ not a program here");
    // The release is made again from the new bytes, so verification succeeds and the error must
    // come from the attempt to start the file.
    const auto notAProgram = TestUpdateChannel::releaseOf ("0.2.6", release.url, installer);

    EXPECT_EQ (launchVerifiedInstaller (notAProgram, installer).getErrorMessage(),
               juce::String::fromUTF8 ("Windows no pudo abrir el instalador con autorización."));
}

TEST_F (InstallerLaunch, VerificationChecksSizeAndDigest)
{
    EXPECT_TRUE (verifyInstallerFile (release, installer).wasOk());

    // Each copy differs from the valid release in one field, so the message can be traced to that
    // field.
    auto otherDigest = release;
    otherDigest.sha256 = juce::String::repeatedString ("0", 64);
    EXPECT_EQ (verifyInstallerFile (otherDigest, installer).getErrorMessage(),
               juce::String::fromUTF8 ("El SHA-256 del instalador no coincide con el manifiesto firmado."));

    auto otherSize = release;
    otherSize.sizeBytes += 1;
    EXPECT_EQ (verifyInstallerFile (otherSize, installer).getErrorMessage(),
               juce::String::fromUTF8 ("El instalador no tiene el tamaño firmado."));

    // The path exists but is a folder, and it must fail as a wrong size rather than be read.
    EXPECT_EQ (verifyInstallerFile (release, folder).getErrorMessage(),
               juce::String::fromUTF8 ("El instalador no tiene el tamaño firmado.")) << "a folder";
}

} // namespace
} // namespace krd::test
