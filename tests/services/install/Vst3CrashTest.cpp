#include "services/install/Vst3BundleInstall.h"
#include "services/install/Vst3InstallRecovery.h"
#include "tests/services/install/InstallSandbox.h"
#include "tests/services/install/RenameFaults.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace krd
{

namespace
{
    const juce::StringArray bundleNames { "Kalbrin Pro", "KalbrinPro" };

    struct Interruption
    {
        std::vector<int> failingRenames;
        int killedAtRename;
    };

    class Vst3CrashTest : public testing::TestWithParam<Interruption>
    {
    protected:
        // Runs the installation in a child process that is killed at the chosen rename.
        void installInKilledChild()
        {
            auto child = fork();
            ASSERT_GE (child, 0);

            if (child == 0)
            {
                test::RenameFaults::arm (GetParam().failingRenames, GetParam().killedAtRename);
                auto product = test::makeProduct ("kalbrin_pro", bundleNames);
                installVst3Bundles (extracted, product, sandbox.getVst3Folder());
                _exit (0);
            }

            int status = 0;
            ASSERT_EQ (waitpid (child, &status, 0), child);
            ASSERT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGKILL) << "the child was not killed";
        }

        juce::String getInstalledVersion (const juce::String& name)
        {
            auto bundle = sandbox.getVst3Folder().getChildFile (name + ".vst3");

            if (! bundle.exists())
                return "missing";

            for (auto version : { "1.0", "2.0" })
            {
                auto reference = sandbox.root.getChildFile (juce::String ("reference-") + version);
                test::writeBundleFolder (reference, name, version);

                if (test::describeTree (bundle) == test::describeTree (reference.getChildFile (name + ".vst3")))
                    return version;
            }

            return "mixed";
        }

        test::InstallSandbox sandbox;
        const juce::File extracted { sandbox.downloads.getChildFile ("KRD-extracted-test") };
    };

    // Killed anywhere in the swap or its rollback, the VST3 folder never holds a broken bundle;
    // the next installation's recovery leaves every bundle whole and all of one version.
    TEST_P (Vst3CrashTest, LeavesOldOrNewBundlesWhole)
    {
        for (auto& name : bundleNames)
        {
            test::writeBundleFolder (sandbox.getVst3Folder(), name, "1.0");
            test::writeBundleFolder (extracted, name, "2.0");
        }

        installInKilledChild();

        for (auto& name : bundleNames)
            EXPECT_NE (getInstalledVersion (name), "mixed") << name << " right after the kill";

        recoverInterruptedVst3Installs (sandbox.getVst3Folder());

        auto first = getInstalledVersion (bundleNames[0]);
        EXPECT_TRUE (first == "1.0" || first == "2.0") << first;
        EXPECT_EQ (getInstalledVersion (bundleNames[1]), first);
        EXPECT_TRUE (sandbox.getVst3Folder().findChildFiles (juce::File::findDirectories, false, ".krd-stage-*").isEmpty());
    }

    // Renames 1 to 4 are the swap; after a failed 4th, 5 to 7 restore the previous bundles.
    INSTANTIATE_TEST_SUITE_P (Kills, Vst3CrashTest, testing::Values (
        Interruption { {}, 1 },
        Interruption { {}, 2 },
        Interruption { {}, 3 },
        Interruption { {}, 4 },
        Interruption { { 4 }, 5 },
        Interruption { { 4 }, 6 },
        Interruption { { 4 }, 7 }));

    // What a kill after the last rename leaves behind (every new bundle in place, the staging
    // folder with its backup not yet deleted) is cleaned up without touching the new bundle.
    TEST (Vst3CrashRecovery, DeletesStagingFolderOfCompletedInstallation)
    {
        test::InstallSandbox sandbox;
        auto vst3Folder = sandbox.getVst3Folder();
        test::writeBundleFolder (vst3Folder, "KRD Lumbra", "2.0");
        auto staging = vst3Folder.getChildFile (".krd-stage-0123456789abcdef0123456789abcdef");
        test::writeBundleFolder (staging, "KRD Lumbra", "1.0");
        ASSERT_TRUE (staging.getChildFile ("KRD Lumbra.vst3").moveFileTo (staging.getChildFile ("KRD Lumbra.vst3.backup")));

        recoverInterruptedVst3Installs (vst3Folder);

        EXPECT_FALSE (staging.exists());
        auto reference = sandbox.root.getChildFile ("reference");
        test::writeBundleFolder (reference, "KRD Lumbra", "2.0");
        EXPECT_EQ (test::describeTree (vst3Folder), test::describeTree (reference));
    }
}

} // namespace krd
