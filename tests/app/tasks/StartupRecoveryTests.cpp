#include "tests/app/tasks/WindowOnBackend.h"

#include "app/tasks/AccountTasks.h"
#include "services/install/InstallOutcome.h"
#include "services/install/PackageInstaller.h"
#include "tests/app/tasks/BundlePackage.h"
#include "tests/support/RenameFaults.h"

namespace krd::test
{
namespace
{

class StartupRecovery : public WindowOnBackend
{
protected:
    StartupRecovery()
    {
        roots.point ("LOCALAPPDATA", "Local");
    }

    static ProductInfo kalbrinPro()
    {
        for (const auto& entry : loadEmbeddedCatalogue())
            if (entry.slug == "kalbrin_pro")
                return entry;

        return {};
    }

    std::vector<InstalledItem> detectedFor (const juce::String& slug)
    {
        for (const auto& record : probe.products())
            if (record.info.slug == slug)
                return record.installed;

        ADD_FAILURE() << "no product " << slug;
        return {};
    }

    const juce::File vst3Folder = roots.folder ("Local/Programs/Common/VST3");
};

// A first installation of the product's two bundles, killed right after the first was moved
// into place, is rolled back when the application next starts, before anything is detected:
// no half-installed product, no staging folder, and no other installation needed for it.
TEST_F (StartupRecovery, FinishesTheRollbackOfAKilledFirstInstallation)
{
    const auto product = kalbrinPro();
    ASSERT_EQ (product.fileNames, juce::StringArray ({ "Kalbrin Pro", "KalbrinPro" }));
    const auto zip = roots.folder ("Downloads").getChildFile ("Kalbrin-Pro.zip");
    ASSERT_TRUE (writeBundleZip (zip, product.fileNames, "2.0"));

    const auto install = [&] { InstallOutcome outcome; installPackage (zip, product, outcome, {}); };
    ASSERT_TRUE (RenameFaults::runUntilKilled (install, {}, 2));
    ASSERT_EQ (vst3Folder.findChildFiles (juce::File::findDirectories, false, "*.vst3").size(), 1)
        << "one of the two bundles was in place";

    probe.runBackendTask (juce::String::fromUTF8 ("Detectando plugins y recuperando sesión..."), startupTask);
    ASSERT_TRUE (waitUntilIdle());

    EXPECT_TRUE (vst3Folder.findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty());
    EXPECT_TRUE (detectedFor ("kalbrin_pro").empty());
}

} // namespace
} // namespace krd::test
