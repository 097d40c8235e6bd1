#include "tests/app/tasks/WindowOnBackend.h"

#include "app/tasks/AccountTasks.h"
#include "services/download/DownloadsFolder.h"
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
        // The window's own start-up has read the variables by the time they change.
        EXPECT_TRUE (waitUntilIdle());
        roots.point ("LOCALAPPDATA", "Local");
        home.set (roots.folder ("Home").getFullPathName());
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

    juce::Array<juce::File> downloadsLeftovers() const
    {
        auto found = getDownloadsFolder().findChildFiles (juce::File::findFilesAndDirectories, false, "KRD-extracted-*");
        found.addArray (getDownloadsFolder().findChildFiles (juce::File::findFiles, false, "*.part"));
        return found;
    }

    const juce::File vst3Folder = roots.folder ("Local/Programs/Common/VST3");
    // The downloads folder lies below it.
    const ScopedVariable home { "HOME" };
};

// A first installation of the product's two bundles, killed right after the first was moved
// into place, is rolled back when the application next starts, before anything is detected:
// no half-installed product, no staging folder, and no other installation needed for it. What
// the killed installation and a killed download left in the downloads folder goes too.
TEST_F (StartupRecovery, FinishesTheRollbackOfAKilledFirstInstallation)
{
    const auto product = kalbrinPro();
    ASSERT_EQ (product.fileNames, juce::StringArray ({ "Kalbrin Pro", "KalbrinPro" }));
    const auto zip = getDownloadsFolder().getChildFile ("Kalbrin-Pro.zip");
    ASSERT_TRUE (writeBundleZip (zip, product.fileNames, "2.0"));
    ASSERT_TRUE (zip.getSiblingFile ("KRD Ossaly.zip-0123456789abcdef0123456789abcdef.part").replaceWithText ("half"));

    const auto install = [&] { InstallOutcome outcome; installPackage (zip, product, outcome, {}); };
    ASSERT_TRUE (RenameFaults::runUntilKilled (install, {}, 2));
    ASSERT_EQ (vst3Folder.findChildFiles (juce::File::findDirectories, false, "*.vst3").size(), 1)
        << "one of the two bundles was in place";
    ASSERT_EQ (downloadsLeftovers().size(), 3) << "the extraction, its mark and the part file";

    probe.runBackendTask (juce::String::fromUTF8 ("Detectando plugins y recuperando sesión..."), startupTask);
    ASSERT_TRUE (waitUntilIdle());

    EXPECT_TRUE (vst3Folder.findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty());
    EXPECT_TRUE (detectedFor ("kalbrin_pro").empty());
    EXPECT_TRUE (downloadsLeftovers().isEmpty());
    EXPECT_TRUE (zip.existsAsFile());
}

} // namespace
} // namespace krd::test
