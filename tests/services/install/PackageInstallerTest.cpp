#include "services/install/InstallRecovery.h"
#include "services/install/PackageInstaller.h"
#include "tests/services/install/InstallSandbox.h"
#include "tests/services/install/StandInInstaller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace krd
{

namespace
{
    class PackageInstallerTest : public testing::Test
    {
    protected:
        juce::File writeZip (const test::ZipBuilder& builder, const juce::String& name = "package.zip")
        {
            auto zip = sandbox.downloads.getChildFile (name);
            EXPECT_TRUE (builder.writeTo (zip));
            return zip;
        }

        juce::Array<juce::File> getExtractionFolders()
        {
            // Extraction folders are created beside the package, so looking one level deep is
            // enough.
            return sandbox.downloads.findChildFiles (juce::File::findDirectories, false, "KRD-extracted-*");
        }

        static juce::String readStandIn (const test::StandInInstaller& standIn)
        {
            auto file = juce::File::createTempFile ("standin");
            standIn.writeTo (file);
            auto script = file.loadFileAsString();
            file.deleteFile();
            return script;
        }

        // JUCE's extraction does not restore execute permissions, which Windows does not need;
        // this cancel predicate, polled just before the installer starts, grants them.
        std::function<bool()> makeExtractedInstallersExecutable()
        {
            // The returned function uses the fixture's sandbox and must not outlive the test. It
            // answers no each time, so it never cancels, and a call made before the extraction
            // simply finds no folder to work on.
            return [this]
            {
                for (auto& folder : getExtractionFolders())
                    for (auto& file : folder.findChildFiles (juce::File::findFiles, true, "*.exe"))
                        test::makeExecutable (file);

                return false;
            };
        }

        test::InstallSandbox sandbox;
        // The file name here matches the bundles the tests pack, "KRD Lumbra.vst3".
        const ProductInfo lumbra = test::makeProduct ("tolvak-krd-lumbra", { "KRD Lumbra" });
        InstallOutcome outcome;
    };

    TEST_F (PackageInstallerTest, InstallsZipOfBundlesIntoUserVst3Folder)
    {
        test::ZipBuilder builder;
        test::addBundleFolder (builder, "KRD Lumbra/", "KRD Lumbra", "2.0");
        // The suffix in capitals has to be recognised as well.
        auto zip = writeZip (builder, "KRD-Lumbra.ZIP");
        // Set beforehand, so the check below proves that installPackage resets a value left from
        // an earlier run.
        outcome.rebootRequired = true;

        auto result = installPackage (zip, lumbra, outcome, [] { return false; });

        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_TRUE (outcome.installed);
        EXPECT_FALSE (outcome.rebootRequired);
        EXPECT_TRUE (sandbox.getVst3Folder().getChildFile ("KRD Lumbra.vst3/Contents/x86_64-win/KRD Lumbra.vst3").existsAsFile());
        EXPECT_TRUE (getExtractionFolders().isEmpty());
        // Only the extracted copy is removed; the downloaded package stays.
        EXPECT_TRUE (zip.existsAsFile());
    }

    TEST_F (PackageInstallerTest, RefusesWhatItCannotInstall)
    {
        sandbox.downloads.getChildFile ("KRD Lumbra.dmg").replaceWithText ("dmg");
        sandbox.downloads.getChildFile ("KRD Lumbra.pkg").replaceWithText ("pkg");
        // The name looks like an installer, but the content lacks the Inno Setup marker, so it
        // must be refused before it is started.
        sandbox.downloads.getChildFile ("KRD Lumbra Setup.EXE").replaceWithText ("MZ not inno");

        const std::vector<std::pair<juce::String, juce::String>> cases {
            { "KRD Lumbra.dmg", "El paquete no es compatible con Windows." },
            { "KRD Lumbra.pkg", "El paquete no es compatible con Windows." },
            { "KRD Lumbra Setup.EXE", "Este EXE no admite la instalacion automatica de Inno Setup. Abre el paquete desde Descargas." },
            { "missing.zip", "El paquete descargado no existe." },
        };

        for (auto& [name, text] : cases)
        {
            // Both flags start as true, so a refusal has to clear them and cannot pass by leaving
            // them alone.
            outcome = { true, true };
            EXPECT_EQ (installPackage (sandbox.downloads.getChildFile (name), lumbra, outcome, {}).getErrorMessage(), text) << name;
            EXPECT_FALSE (outcome.installed || outcome.rebootRequired) << name;
        }
    }

    TEST_F (PackageInstallerTest, RunsMsiInCapitals)
    {
        auto bin = sandbox.root.getChildFile ("bin");
        bin.createDirectory();
        ASSERT_TRUE (test::StandInInstaller().writeTo (bin.getChildFile ("msiexec")));
        test::ScopedSearchPath searchPath (bin);
        auto package = sandbox.downloads.getChildFile ("KRD Ossaly.MSI");
        package.replaceWithText ("msi");

        auto result = installPackage (package, lumbra, outcome, {});

        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_TRUE (outcome.installed);
    }

    TEST_F (PackageInstallerTest, CancelsBeforeAndAfterExtraction)
    {
        test::ZipBuilder builder;
        test::addBundleFolder (builder, {}, "KRD Lumbra", "2.0");
        auto zip = writeZip (builder);

        // A yes on the first call stops the package before it is extracted.
        EXPECT_EQ (installPackage (zip, lumbra, outcome, [] { return true; }).getErrorMessage(), "Instalacion cancelada.");

        int calls = 0;
        // The first call lets the extraction go ahead and the second stops the install after it.
        // The count of 2 below also shows that the function is not asked again once it has said
        // yes.
        auto result = installPackage (zip, lumbra, outcome, [&calls] { return ++calls >= 2; });

        EXPECT_EQ (result.getErrorMessage(), "Instalacion cancelada.");
        EXPECT_EQ (calls, 2);
        EXPECT_TRUE (getExtractionFolders().isEmpty());
        // Not even the VST3 folder may be created by a cancelled install.
        EXPECT_FALSE (sandbox.getVst3Folder().exists());
    }

    TEST_F (PackageInstallerTest, KeepsExtractionWhenUserFolderIsUnknown)
    {
        test::ZipBuilder builder;
        test::addBundleFolder (builder, {}, "KRD Lumbra", "2.0");
        auto zip = writeZip (builder);

        for (auto value : { "", "relative/folder" })
        {
            // Replaces the sandbox's own value for one pass of the loop and puts it back at the
            // end of it.
            const test::ScopedVariable variable ("LOCALAPPDATA", value);
            EXPECT_EQ (installPackage (zip, lumbra, outcome, {}).getErrorMessage(),
                       "Windows no ha indicado la carpeta de instalacion del usuario.") << value;
        }

        // One folder from each of the two passes: the extracted files are kept when there is
        // nowhere to install them.
        EXPECT_EQ (getExtractionFolders().size(), 2);
    }

    TEST_F (PackageInstallerTest, RunsTheOneInstallerBesideUninstallers)
    {
        test::ZipBuilder builder;
        auto installerScript = readStandIn ({});
        builder.addFile ("Setup/unins000.exe", installerScript)
               .addFile ("Setup/UNINS001.EXE", installerScript)
               .addFile ("Setup/KRD Ossaly Setup.exe", installerScript);

        // The application killed while the installer runs: the next start leaves its folder.
        auto makeExecutable = makeExtractedInstallersExecutable();
        auto startUpMeanwhile = [&] { removeDownloadLeftovers (sandbox.downloads); return makeExecutable(); };

        auto result = installPackage (writeZip (builder), lumbra, outcome, startUpMeanwhile);

        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_TRUE (outcome.installed);
        ASSERT_EQ (getExtractionFolders().size(), 1);
        auto setup = getExtractionFolders().getFirst().getChildFile ("Setup");
        EXPECT_TRUE (test::StandInInstaller::getRunRecord (setup.getChildFile ("KRD Ossaly Setup.exe")).existsAsFile());
        EXPECT_TRUE (setup.getChildFile ("KRD Ossaly Setup-install.log").existsAsFile());
        EXPECT_FALSE (test::StandInInstaller::getRunRecord (setup.getChildFile ("unins000.exe")).exists());
    }

    // A package damaged on the way or on disk keeps all its sizes: its CRC-32 stops it before
    // anything of it is installed.
    TEST_F (PackageInstallerTest, InstallsNothingOfAPackageWithOneByteChanged)
    {
        // With version 1.0 in place, the test can also show that a refused package leaves an
        // installed bundle as it was.
        test::writeBundleFolder (sandbox.getVst3Folder(), "KRD Lumbra", "1.0");
        test::ZipBuilder builder;
        test::addBundleFolder (builder, {}, "KRD Lumbra", "2.0");
        auto zip = writeZip (builder);

        juce::MemoryBlock bytes;
        ASSERT_TRUE (zip.loadFileAsData (bytes));
        auto* begin = static_cast<char*> (bytes.getData());
        // The tail of the text in moduleinfo.json. It is looked for in the raw bytes of the ZIP,
        // so it can only be found if the entry is stored uncompressed; the ASSERT below stops the
        // test otherwise.
        const std::string content = "moduleinfo.json 2.0";
        auto* found = std::search (begin, begin + bytes.getSize(), content.begin(), content.end());
        ASSERT_NE (found, begin + bytes.getSize());
        // The text has 19 characters, so index 16 is the "2" of "2.0". Turning it into "3.0"
        // changes one byte and no size.
        found[content.size() - 3] = '3';
        ASSERT_TRUE (zip.replaceWithData (bytes.getData(), bytes.getSize()));
        // Taken before the install, as the tree to compare with afterwards.
        const auto before = test::describeTree (sandbox.getVst3Folder());

        auto result = installPackage (zip, lumbra, outcome, {});

        EXPECT_EQ (result.getErrorMessage(), "La extraccion esta incompleta. Comprueba el espacio libre y reintenta.");
        EXPECT_FALSE (outcome.installed);
        EXPECT_EQ (test::describeTree (sandbox.getVst3Folder()), before);
        EXPECT_TRUE (getExtractionFolders().isEmpty());
    }

    TEST_F (PackageInstallerTest, RefusesZipWithTwoInstallersAndKeepsThem)
    {
        test::ZipBuilder builder;
        builder.addFile ("Setup x64.exe", readStandIn ({})).addFile ("Setup.msi", juce::String ("msi"));

        auto result = installPackage (writeZip (builder), lumbra, outcome, makeExtractedInstallersExecutable());

        EXPECT_EQ (result.getErrorMessage(), "El ZIP contiene varios instaladores. Abre Descargas para seleccionar el correcto.");
        EXPECT_FALSE (outcome.installed);
        removeDownloadLeftovers (sandbox.downloads);
        ASSERT_EQ (getExtractionFolders().size(), 1);
        EXPECT_TRUE (getExtractionFolders().getFirst().getChildFile ("Setup.msi").existsAsFile());
        EXPECT_FALSE (test::StandInInstaller::getRunRecord (getExtractionFolders().getFirst().getChildFile ("Setup x64.exe")).exists());
    }
}

} // namespace krd
