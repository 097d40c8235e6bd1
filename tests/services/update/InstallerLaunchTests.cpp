#include "services/update/UpdateDownload.h"
#include "tests/support/StandInProgram.h"
#include "tests/support/TestUpdateChannel.h"
#include "tests/support/UniqueTemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <initializer_list>
#include <thread>

namespace krd::test
{
namespace
{

std::filesystem::path pathOf (const juce::File& file)
{
    return std::filesystem::u8path (file.getFullPathName().toStdString());
}

class InstallerLaunch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installer.replaceWithText (standInProgram ("ran"), false, false, "\n");
        release = releaseOf (installer);
    }

    void TearDown() override { folder.deleteRecursively(); }

    static UpdateInfo releaseOf (const juce::File& file)
    {
        return TestUpdateChannel::releaseOf ("0.2.6", "https://127.0.0.1/" + file.getFileName(), file);
    }

    juce::File marker (const char* name) const { return folder.getChildFile (name); }

    /** Whether a stand-in noted one of these markers. A stand-in launched now is waited for
        first, and as long again: one launched earlier has surely written its note by then.
    */
    bool anyRan (std::initializer_list<const char*> markerNames) const
    {
        const auto later = folder.getChildFile ("elsewhere").getChildFile ("KRDSoftwareCenter-0.2.6.exe");
        later.getParentDirectory().createDirectory();
        later.replaceWithText (standInProgram ("later"), false, false, "\n");

        const auto launched = juce::Time::getMillisecondCounter();
        EXPECT_TRUE (launchVerifiedInstaller (releaseOf (later), later).wasOk());
        EXPECT_TRUE (noteAppears (later.getSiblingFile ("later")));
        juce::Thread::sleep ((int) (juce::Time::getMillisecondCounter() - launched) + 50);

        for (auto* name : markerNames)
            if (marker (name).exists())
                return true;

        return false;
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
    ASSERT_TRUE (noteAppears (marker ("ran")));
    EXPECT_EQ (marker ("ran").loadFileAsString().trim(), "0");
}

TEST_F (InstallerLaunch, AFileChangedSinceTheDownloadIsNotStarted)
{
    struct Case { const char* name; juce::String content; const char* error; };
    const Case cases[] = {
        { "same size, other bytes", standInProgram ("RAN"), "El SHA-256 del instalador no coincide con el manifiesto firmado." },
        { "longer", standInProgram ("ran") + "# more\n", "El instalador no tiene el tamaño firmado." },
        { "empty", "", "El instalador no tiene el tamaño firmado." },
    };

    for (auto& c : cases)
    {
        installer.replaceWithText (c.content, false, false, "\n");
        EXPECT_EQ (launchVerifiedInstaller (release, installer).getErrorMessage(), juce::String::fromUTF8 (c.error)) << c.name;
    }

    installer.deleteFile();
    EXPECT_EQ (launchVerifiedInstaller (release, installer).getErrorMessage(),
               juce::String::fromUTF8 ("El instalador no tiene el tamaño firmado."));

    EXPECT_FALSE (anyRan ({ "ran", "RAN" }));
}

TEST_F (InstallerLaunch, AFileSwappedDuringTheLaunchNeverRuns)
{
    // Another program of the user's keeps exchanging the installer for one of the same size.
    const auto verified = folder.getChildFile ("verified");
    const auto impostor = folder.getChildFile ("impostor");
    ASSERT_TRUE (installer.copyFileTo (verified));
    ASSERT_TRUE (impostor.replaceWithText (standInProgram ("bad"), false, false, "\n"));
    ASSERT_EQ (impostor.getSize(), verified.getSize());
    verified.setExecutePermission (true);
    impostor.setExecutePermission (true);

    std::atomic<bool> swapping { true };
    std::thread swapper ([&]
    {
        const auto next = pathOf (folder.getChildFile ("next"));

        for (auto impostorNext = true; swapping; impostorNext = ! impostorNext)
        {
            // Refused while the launch holds the file, where the platform can hold it.
            std::error_code ignored;
            std::filesystem::copy_file (pathOf (impostorNext ? impostor : verified), next,
                                        std::filesystem::copy_options::overwrite_existing, ignored);
            std::filesystem::rename (next, pathOf (installer), ignored);
        }
    });

    auto reportedVerified = 0;

    for (int launch = 0; launch < 400; ++launch)
        if (launchVerifiedInstaller (release, installer).wasOk())
            ++reportedVerified;

    swapping = false;
    swapper.join();

    EXPECT_FALSE (anyRan ({ "bad" })) << reportedVerified << " launches reported verified";
}

TEST_F (InstallerLaunch, AFileTheSystemCannotStartGivesTheAuthorisationText)
{
    // Verified bytes that are no program of this system: the start is refused.
    installer.replaceWithText ("MZ not a program here");

    EXPECT_EQ (launchVerifiedInstaller (releaseOf (installer), installer).getErrorMessage(),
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
