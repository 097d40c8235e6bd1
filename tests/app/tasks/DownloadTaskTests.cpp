#include "tests/app/tasks/DownloadTaskFixture.h"

#include "app/tasks/DownloadProductTask.h"
#include "services/backend/ApiClient.h"
#include "tests/support/UiEvents.h"

#include <thread>

namespace krd::test
{
namespace
{

const juce::String installedAndDetected ("Plugin instalado. Vuelve a abrir tu DAW para utilizarlo.");

TEST_F (DownloadTaskTest, DownloadOnlyStoresThePackageAndDetectsNothingAgain)
{
    const auto url = serveBundles ({ "Kalbrin Pro" }, "1.2.0");
    sandbox.backend.script ("/products/kalbrin_pro/downloads",
                            TestReply().withJson (downloadsReply ({ packageEntry ("Kalbrin Pro.zip", url, "1.2.0") })));
    // Installed elsewhere meanwhile: only an installation or a rescan may notice it.
    sandbox.vst3Folder().getChildFile ("Kalbrin Pro.vst3").createDirectory();

    download ("kalbrin_pro", true, false);

    EXPECT_EQ (status(), "Descarga completada. Pulsa INSTALAR para instalar el plugin.");
    EXPECT_TRUE (sandbox.downloads().getChildFile ("Kalbrin Pro.zip").existsAsFile());
    // The bundle folder is already there, so an empty list proves that storing the package did not
    // trigger a detection.
    EXPECT_TRUE (record ("kalbrin_pro").installed.empty());
    EXPECT_TRUE (requestedPaths().contains (apiPath ("/products/kalbrin_pro/downloads?platform=windows")));
    // The bar's value stays at full after a plain download; after an installation it is -1.0
    // instead.
    EXPECT_EQ (probe.progress(), 1.0);
    EXPECT_FALSE (probe.downloadRunning());
    EXPECT_FALSE (probe.progressBar().isVisible());
}

TEST_F (DownloadTaskTest, InstallPutsTheBundleInPlaceAndDetectsItAgain)
{
    const auto url = serveBundles ({ "Kalbrin Pro" }, "1.2.0");
    sandbox.backend.script ("/products/kalbrin_pro/downloads",
                            TestReply().withJson (downloadsReply ({ packageEntry ("Kalbrin Pro.zip", url, "1.2.0") })));

    download ("kalbrin_pro", false, false);

    EXPECT_EQ (status(), installedAndDetected);
    EXPECT_TRUE (sandbox.vst3Folder().getChildFile ("Kalbrin Pro.vst3").isDirectory());
    const auto& installed = record ("kalbrin_pro").installed;
    // Fatal on purpose, because the next check reads the first element and must not run on an
    // empty list.
    ASSERT_EQ (installed.size(), 1u);
    EXPECT_EQ (installed[0].version, "1.2.0");
    EXPECT_TRUE (sandbox.downloads().getChildFile ("Kalbrin Pro.zip").existsAsFile());
    // A JUCE progress bar shows a value outside 0 to 1 as activity without a known end.
    EXPECT_EQ (probe.progress(), -1.0); // the installing stage came after the download's progress
}

TEST_F (DownloadTaskTest, InstalledFreeProductLeavesFreeAndDemosAndShowsTheInstalledVersion)
{
    const auto url = serveBundles ({ "KRD Ossaly" }, "2.4.0");
    sandbox.backend.script ("/products/krd-ossaly/downloads",
                            TestReply().withJson (downloadsReply ({ packageEntry ("KRD Ossaly.zip", url, "2.4.0") })));
    // Starts at 2.0.0, below the package's 2.4.0, so that the update can be told from the initial
    // state. Copying a var shares its object, so this handle and the record refer to the same one,
    // and a change made in place would be visible here at the end.
    const auto windowServerObject = juce::JSON::parse (R"({"slug": "krd-ossaly", "current_version": "2.0.0"})");
    record ("krd-ossaly").server = windowServerObject;
    // Switched on beforehand so that finding it off later can be put down to the installation.
    probe.showFree() = true;

    download ("krd-ossaly", false, false);

    EXPECT_EQ (status(), installedAndDetected);
    EXPECT_FALSE (probe.showFree());
    // Free products are stored in a folder of their own below "Free", unlike kalbrin_pro, whose
    // ZIP lies directly in the downloads folder.
    EXPECT_TRUE (sandbox.downloads().getChildFile ("Free/krd-ossaly/KRD Ossaly.zip").existsAsFile());
    EXPECT_EQ (record ("krd-ossaly").server["current_version"].toString(), "2.4.0");
    // The worker wrote into a copy of its own, never into the object the window held.
    EXPECT_EQ (windowServerObject["current_version"].toString(), "2.0.0");
}

TEST_F (DownloadTaskTest, SecondDownloadWhileOneRunsIsDropped)
{
    const auto url = serveBundles ({ "Kalbrin Pro" }, "1.2.0");
    sandbox.backend.script ("/products/kalbrin_pro/downloads",
                            TestReply().withJson (downloadsReply ({ packageEntry ("Kalbrin Pro.zip", url, "1.2.0") })));

    // Both calls are made without pumping messages in between, so the second arrives while the
    // first download is still running. The status must go on naming Kalbrin Pro.
    probe.startDownload (indexOf ("kalbrin_pro"), true, false);
    probe.startDownload (indexOf ("krd-ossaly"), true, false);

    EXPECT_EQ (status(), "Descargando Kalbrin Pro...");
    EXPECT_TRUE (probe.downloadRunning());
    waitUntilIdle();
    EXPECT_FALSE (requestedPaths().joinIntoString (" ").contains ("krd-ossaly"));

    // Forgets the requests of the first half, so that the empty list at the end speaks only for
    // the call that follows.
    sandbox.backend.clear();
    // One past the last valid index: with five products the indices run from 0 to 4 and this would
    // pass 5. The call must be ignored without marking the window as busy.
    probe.startDownload ((int) probe.products().size(), false, false);

    EXPECT_FALSE (probe.busy());
    EXPECT_FALSE (probe.downloadRunning());
    // Gives a task started by mistake the time to reach the backend before its request list is
    // checked.
    pumpMessages (100);
    EXPECT_TRUE (sandbox.backend.requests().empty());
}

TEST_F (DownloadTaskTest, SamePackageTwiceKeepsTheFirstFileAndNumbersTheSecond)
{
    const auto first = sandbox.packageFile ("first.msi");
    const auto second = sandbox.packageFile ("second.msi");
    first.replaceWithText ("first package");
    second.replaceWithText ("second package");
    // One-shot replies on the same path are used up in the order they were scripted, so the first
    // download gets version 1.0.0 and the second 1.0.1. Both tickets carry the same file name,
    // which forces the clash.
    sandbox.backend.script ("/products/kalbrin_pro/downloads",
                            TestReply().once().withJson (
                                downloadsReply ({ packageEntry ("Kalbrin Pro.msi", sandbox.serve (first), "1.0.0") })));
    sandbox.backend.script ("/products/kalbrin_pro/downloads",
                            TestReply().once().withJson (
                                downloadsReply ({ packageEntry ("Kalbrin Pro.msi", sandbox.serve (second), "1.0.1") })));

    // Download only, so the text files posing as MSI packages are never handed to an installer.
    download ("kalbrin_pro", true, false);
    download ("kalbrin_pro", true, false);

    EXPECT_EQ (sandbox.downloads().getChildFile ("Kalbrin Pro.msi").loadFileAsString(), "first package");
    // The number goes before the extension, giving "Kalbrin Pro2.msi", and the earlier file keeps
    // its content.
    EXPECT_EQ (sandbox.downloads().getChildFile ("Kalbrin Pro2.msi").loadFileAsString(), "second package");
}

// At shutdown the shared client is cancelled: the worker must stop waiting for an installer
// that goes on running instead of holding the closing window for up to 20 minutes.
TEST_F (DownloadTaskTest, CancelledClientStopsTheWaitForARunningInstaller)
{
    const auto started = sandbox.useLingeringInstaller();
    const auto fileName = DownloadSandbox::installerName ("Kalbrin Pro");
    sandbox.backend.script ("/products/kalbrin_pro/downloads",
                            TestReply().withJson (
                                downloadsReply ({ packageEntry (fileName, sandbox.serveInstaller(), "1.2.0") })));
    ApiClient client (sandbox.backend.baseUrl());
    DownloadProductTask task (record ("kalbrin_pro"), nullptr, true, false, false, probe.products());

    MainComponent::Result result;
    std::thread worker ([&] { result = task (client); });
    for (int i = 0; i < 3000 && ! started.exists(); ++i)
        juce::Thread::sleep (10);
    client.cancel();
    worker.join();

    ASSERT_TRUE (started.exists());
    EXPECT_EQ (result.message, "El instalador sigue ejecutandose en Windows. Espera a que termine antes de reintentar.");
    EXPECT_TRUE (result.products.empty());
    EXPECT_TRUE (sandbox.downloads().getChildFile (fileName).existsAsFile()) << "the installer runs from it";
}

struct FailedInstall
{
    enum Package { zipOfAnotherProduct, text, standInInstaller };

    const char* what;
    const char* fileName;         // for the stand-in installer, without its extension
    Package package;
    const char* content;
    const char* textStart;
    bool packageKept;
};

void PrintTo (const FailedInstall& c, std::ostream* out)
{
    *out << c.what;
}

class FailedInstallation : public DownloadTaskTest,
                           public ::testing::WithParamInterface<FailedInstall>
{
};

// On a full disk, a failed attempt's package left beside the retry's made every retry fail
// again. Two attempts: a package that is no longer needed is gone after each.
TEST_P (FailedInstallation, RemovesThePackageOfTheFailedAttemptUnlessTheUserNeedsIt)
{
    const auto& c = GetParam();
    sandbox.useStandInInstaller (1);
    auto fileName = juce::String (c.fileName);
    juce::String url;

    if (c.package == FailedInstall::zipOfAnotherProduct)
    {
        url = serveBundles ({ "Other Synth" }, "1.0.0");
    }
    else if (c.package == FailedInstall::standInInstaller)
    {
        fileName = DownloadSandbox::installerName (fileName);
        url = sandbox.serveInstaller();
    }
    else
    {
        const auto package = sandbox.packageFile (fileName);
        package.replaceWithText (c.content);
        url = sandbox.serve (package);
    }

    sandbox.backend.script ("/products/kalbrin_pro/downloads",
                            TestReply().withJson (downloadsReply ({ packageEntry (fileName, url, "1.2.0") })));

    for (int attempt = 0; attempt < 2; ++attempt)
    {
        download ("kalbrin_pro", false, false);
        EXPECT_TRUE (status().startsWith (c.textStart)) << status();
    }

    const auto first = sandbox.downloads().getChildFile (fileName);
    EXPECT_EQ (first.existsAsFile(), c.packageKept);
    const auto retried = first.getSiblingFile (first.getFileNameWithoutExtension() + "2" + first.getFileExtension());
    EXPECT_EQ (retried.existsAsFile(), c.packageKept);
    EXPECT_TRUE (record ("kalbrin_pro").installed.empty());
}

INSTANTIATE_TEST_SUITE_P (
    DownloadTask, FailedInstallation,
    ::testing::Values (
        FailedInstall { "NotAZip", "Kalbrin Pro.zip", FailedInstall::text, "not an archive",
                        "El ZIP del instalador no es valido.", false },
        FailedInstall { "ZipWithoutTheBundles", "Kalbrin Pro.zip", FailedInstall::zipOfAnotherProduct, nullptr,
                        "El ZIP no contiene todos los VST3 de este producto.", false },
        FailedInstall { "InstallerFailed", "Kalbrin Pro", FailedInstall::standInInstaller, nullptr,
                        "La instalacion no se ha completado (codigo 1).", false },
        FailedInstall { "ExeToOpenByHand", "Kalbrin Pro.exe", FailedInstall::text, "not an Inno Setup installer",
                        "Este EXE no admite la instalacion automatica de Inno Setup.", true }),
    [] (const ::testing::TestParamInfo<FailedInstall>& info) { return std::string (info.param.what); });

// An installer that ends well without leaving anything detectable; the text follows the language
// chosen when the download started. (Exit codes reach a Linux parent modulo 256, so the restart
// code 3010 cannot be played here.)
class UndetectedInstallation : public DownloadTaskTest,
                               public ::testing::WithParamInterface<bool>
{
};

TEST_P (UndetectedInstallation, EndsWithTheNotDetectedTextInTheStartingLanguage)
{
    const bool spanishAtStart = GetParam();
    sandbox.useStandInInstaller (0);
    sandbox.backend.script ("/products/kalbrin_pro/downloads",
                            TestReply().withJson (downloadsReply (
                                { packageEntry (DownloadSandbox::installerName ("Kalbrin Pro"), sandbox.serveInstaller(), "1.2.0") })));
    probe.isSpanish() = spanishAtStart;

    probe.startDownload (indexOf ("kalbrin_pro"), false, false);
    probe.isSpanish() = ! spanishAtStart;
    waitUntilIdle();

    EXPECT_EQ (status(), spanishAtStart
                             ? "El instalador ha terminado, pero no se detecta el plugin. Comprueba su registro en Descargas."
                             : "The installer finished, but the plugin was not detected. Check its log in Downloads.");
    EXPECT_TRUE (record ("kalbrin_pro").installed.empty());
}

// The parameter is the language at the start, so true runs as "Spanish" and expects the Spanish
// text even though the window has switched to English by then.
INSTANTIATE_TEST_SUITE_P (DownloadTask, UndetectedInstallation, ::testing::Values (true, false),
                          [] (const ::testing::TestParamInfo<bool>& info)
                          { return std::string (info.param ? "Spanish" : "English"); });

} // namespace
} // namespace krd::test
