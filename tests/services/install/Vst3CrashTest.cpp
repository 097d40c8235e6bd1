#include "services/install/Vst3BundleInstall.h"
#include "services/install/Vst3InstallRecovery.h"
#include "services/install/Vst3SwapPlan.h"
#include "tests/services/install/InstallSandbox.h"
#include "tests/support/RenameFaults.h"

#include <gtest/gtest.h>

namespace krd
{

namespace
{
    const juce::StringArray bundleNames { "Kalbrin Pro", "KalbrinPro" };

    struct Interruption
    {
        bool firstInstall;                 // no earlier version in the VST3 folder
        std::vector<int> failingRenames;
        int killedAtRename;
    };

    void PrintTo (const Interruption& interruption, std::ostream* out)
    {
        *out << (interruption.firstInstall ? "first installation" : "replacing") << ", killed at rename "
             << interruption.killedAtRename << (interruption.failingRenames.empty() ? "" : " after a failed one");
    }

    class Vst3CrashTest : public testing::TestWithParam<Interruption>
    {
    protected:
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

        juce::Array<juce::File> getStagingFolders()
        {
            return sandbox.getVst3Folder().findChildFiles (juce::File::findDirectories, false, ".krd-stage-*");
        }

        test::InstallSandbox sandbox;
        const juce::File extracted { sandbox.downloads.getChildFile ("KRD-extracted-test") };
    };

    // Killed anywhere in the swap or its rollback, the VST3 folder never holds a broken bundle
    // nor a staged one a host could find; recovery then leaves the product all of one version,
    // the previous one (none for a first installation) unless the installation had completed.
    TEST_P (Vst3CrashTest, LeavesOldOrNewBundlesWhole)
    {
        const juce::String previous = GetParam().firstInstall ? "missing" : "1.0";

        for (auto& name : bundleNames)
        {
            if (! GetParam().firstInstall)
                test::writeBundleFolder (sandbox.getVst3Folder(), name, "1.0");

            test::writeBundleFolder (extracted, name, "2.0");
        }

        sandbox.getVst3Folder().createDirectory();
        auto install = [this] { installVst3Bundles (extracted, test::makeProduct ("kalbrin_pro", bundleNames), sandbox.getVst3Folder()); };
        ASSERT_TRUE (test::RenameFaults::runUntilKilled (install, GetParam().failingRenames, GetParam().killedAtRename))
            << "the child was not killed";

        for (auto& name : bundleNames)
            EXPECT_NE (getInstalledVersion (name), "mixed") << name << " right after the kill";

        ASSERT_EQ (getStagingFolders().size(), 1);
        EXPECT_TRUE (getStagingFolders().getFirst().findChildFiles (juce::File::findFilesAndDirectories, false, "*.vst3").isEmpty())
            << "a host scanning the VST3 folder would load the staged bundles";

        recoverInterruptedVst3Installs (sandbox.getVst3Folder());

        auto first = getInstalledVersion (bundleNames[0]);
        EXPECT_TRUE (first == previous || first == "2.0") << first;
        EXPECT_EQ (getInstalledVersion (bundleNames[1]), first);
        EXPECT_TRUE (getStagingFolders().isEmpty());
    }

    // Replacing: renames 1 to 4 are the swap; after a failed 4th, 5 to 7 restore the previous
    // bundles. A first installation: 1 and 2 move the new bundles in; after a failed 2nd, 3 moves
    // the first one out again.
    INSTANTIATE_TEST_SUITE_P (Kills, Vst3CrashTest, testing::Values (
        Interruption { false, {}, 1 },
        Interruption { false, {}, 2 },
        Interruption { false, {}, 3 },
        Interruption { false, {}, 4 },
        Interruption { false, { 4 }, 5 },
        Interruption { false, { 4 }, 6 },
        Interruption { false, { 4 }, 7 },
        Interruption { true, {}, 1 },
        Interruption { true, {}, 2 },
        Interruption { true, { 2 }, 3 }));

    // What a kill after the last rename leaves behind (every new bundle in place, the staging
    // folder with its plan and backup not yet deleted) is cleaned up without touching the new bundle.
    TEST (Vst3CrashRecovery, DeletesStagingFolderOfCompletedInstallation)
    {
        test::InstallSandbox sandbox;
        auto vst3Folder = sandbox.getVst3Folder();
        test::writeBundleFolder (vst3Folder, "KRD Lumbra", "2.0");
        auto staging = vst3Folder.getChildFile (".krd-stage-0123456789abcdef0123456789abcdef");
        test::writeBundleFolder (staging, "KRD Lumbra", "1.0");
        ASSERT_TRUE (staging.getChildFile ("KRD Lumbra.vst3").moveFileTo (Vst3SwapPlan::getBackup (staging, "KRD Lumbra.vst3")));
        ASSERT_TRUE ((Vst3SwapPlan { { { "KRD Lumbra.vst3", true } } }).writeTo (staging));

        recoverInterruptedVst3Installs (vst3Folder);

        EXPECT_FALSE (staging.exists());
        auto reference = sandbox.root.getChildFile ("reference");
        test::writeBundleFolder (reference, "KRD Lumbra", "2.0");
        EXPECT_EQ (test::describeTree (vst3Folder), test::describeTree (reference));
    }

    struct UnreadablePlan
    {
        const char* what;
        const char* planText;              // null: no plan at all
        bool withBackup;
        bool folderDeleted;
    };

    // Without a plan it can read, recovery never deletes a backup of the user's bundle; a plan
    // cut short while being written means no rename had happened yet.
    TEST (Vst3CrashRecovery, NeverDeletesBackupsItCannotAccountFor)
    {
        const UnreadablePlan cases[] = {
            { "plan cut short", "replace\tKRD Lumbra.vst3\nen", false, true },
            { "plan cut at a line end, a backup", "replace\tKRD Lumbra.vst3\n", true, false },
            { "no plan", nullptr, false, true },
            { "no plan, a backup", nullptr, true, false },
            { "plan naming a path elsewhere", "replace\t../KRD Lumbra.vst3\nend\n", true, false },
            { "plan in another format", "KRD Lumbra.vst3=replace\nend\n", true, false },
        };

        for (const auto& c : cases)
        {
            test::InstallSandbox sandbox;
            auto staging = sandbox.getVst3Folder().getChildFile (".krd-stage-0123456789abcdef0123456789abcdef");
            test::writeBundleFolder (staging, "KRD Lumbra", "2.0");
            ASSERT_TRUE (staging.getChildFile ("KRD Lumbra.vst3").moveFileTo (Vst3SwapPlan::getStagedCopy (staging, "KRD Lumbra.vst3")));

            if (c.withBackup)
            {
                test::writeBundleFolder (sandbox.root, "KRD Lumbra", "1.0");
                ASSERT_TRUE (sandbox.root.getChildFile ("KRD Lumbra.vst3").moveFileTo (Vst3SwapPlan::getBackup (staging, "KRD Lumbra.vst3")));
            }

            if (c.planText != nullptr)
            {
                ASSERT_TRUE (Vst3SwapPlan::getPlanFile (staging).replaceWithText (c.planText));
            }

            recoverInterruptedVst3Installs (sandbox.getVst3Folder());

            EXPECT_EQ (! staging.exists(), c.folderDeleted) << c.what;
            EXPECT_EQ (Vst3SwapPlan::getBackup (staging, "KRD Lumbra.vst3").isDirectory(), c.withBackup) << c.what;
        }
    }
}

} // namespace krd
