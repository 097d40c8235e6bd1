#include "services/install/Vst3BundleInstall.h"
#include "services/install/Vst3InstallRecovery.h"
#include "tests/services/install/InstallSandbox.h"
#include "tests/support/RenameFaults.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace krd
{

namespace
{
    class Vst3InstallTest : public testing::Test
    {
    protected:
        // The fault state belongs to the whole process, so it is cleared even when a test body
        // ends early; otherwise the renames of the next test could fail.
        void TearDown() override { test::RenameFaults::disarm(); }

        juce::Result install (const ProductInfo& product)
        {
            return installVst3Bundles (extracted, product, sandbox.getVst3Folder());
        }

        // The reference folder lies beside the VST3 folder, not in it, so writing one does not
        // change what getVst3FolderNames returns.
        juce::File writeReference (const juce::String& name, const juce::String& version)
        {
            auto folder = sandbox.root.getChildFile ("reference-" + version);
            test::writeBundleFolder (folder, name, version);
            return folder.getChildFile (name + ".vst3");
        }

        // Compares descriptions of the two bundle trees, so the test needs no version number read
        // back from the installed plug-in.
        void expectInstalled (const juce::String& name, const juce::String& version)
        {
            EXPECT_EQ (test::describeTree (sandbox.getVst3Folder().getChildFile (name + ".vst3")),
                       test::describeTree (writeReference (name, version)))
                << name << " should be version " << version;
        }

        /** Installs in a child process that may write no file longer than `limit` bytes, as on a
            nearly full disk: the write that crosses it comes out short and the next one fails.
            Returns the installation's failure text.
        */
        juce::String installWithFileSizeLimit (const ProductInfo& product, rlim_t limit)
        {
            // Carries the failure text back, since the child's memory is not shared with the
            // parent.
            int channel[2];
            EXPECT_EQ (pipe (channel), 0);
            // The limit applies to a whole process, and an unprivileged one cannot raise its hard
            // limit again, so it must not be set in the test program itself. The child works on
            // the same sandbox folders on disk.
            auto child = fork();

            if (child == 0)
            {
                close (channel[0]);
                // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an
                // error that the installation has to handle.
                std::signal (SIGXFSZ, SIG_IGN);
                const rlimit fileSize { limit, limit };
                setrlimit (RLIMIT_FSIZE, &fileSize);
                auto text = install (product).getErrorMessage();
                auto written = ::write (channel[1], text.toRawUTF8(), text.getNumBytesAsUTF8());
                // _exit runs no destructors or exit handlers, so the child's copy of the fixture
                // does not clean up folders the parent still needs. An empty text, meaning
                // success, still exits with 0.
                _exit (written >= 0 ? 0 : 1);
            }

            // The parent must give up its own writing end, or read would never report the end of
            // the data and the loop below would hang.
            close (channel[1]);
            juce::MemoryOutputStream text;
            char buffer[256];

            // Reads to the end before waiting for the child: a child blocked on a full pipe could
            // not exit.
            for (ssize_t got; (got = read (channel[0], buffer, sizeof (buffer))) > 0;)
                text.write (buffer, (size_t) got);

            close (channel[0]);
            int status = 0;
            EXPECT_EQ (waitpid (child, &status, 0), child);
            EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0);
            return text.toString();
        }

        // Hidden entries are listed too, so a leftover ".krd-stage-" folder shows up in the
        // comparison. Sorting is needed because the order of a folder listing is not fixed.
        juce::StringArray getVst3FolderNames()
        {
            juce::StringArray names;

            for (auto& child : sandbox.getVst3Folder().findChildFiles (juce::File::findFilesAndDirectories, false))
                names.add (child.getFileName());

            names.sort (false);
            return names;
        }

        // Must stay declared before extracted, whose initialiser reads sandbox.downloads.
        test::InstallSandbox sandbox;
        const juce::File extracted { sandbox.downloads.getChildFile ("KRD-extracted-test") };
        const ProductInfo lumbra = test::makeProduct ("tolvak-krd-lumbra", { "KRD Lumbra" });
        const ProductInfo twoBundles = test::makeProduct ("kalbrin_pro", { "Kalbrin Pro", "KalbrinPro" });
        // The listed name is not a bundle in any package here; for this product the tests expect
        // three separate member bundles.
        const ProductInfo effectsBundle = test::makeProduct ("tolvak-krd-bundle", { "KRD Bundle FX" });
    };

    TEST_F (Vst3InstallTest, InstallsBundleFolderFoundDeepInPackage)
    {
        // The two parent folders belong to the package only; the bundle is expected directly in
        // the VST3 folder.
        test::writeBundleFolder (extracted.getChildFile ("Package/VST3"), "KRD Lumbra", "2.0");

        auto result = install (lumbra);

        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        expectInstalled ("KRD Lumbra", "2.0");
        EXPECT_EQ (getVst3FolderNames(), juce::StringArray ("KRD Lumbra.vst3"));
    }

    TEST_F (Vst3InstallTest, InstallsBareModuleFile)
    {
        // Here the .vst3 is a single file and not a folder, so the installed bytes are compared
        // directly.
        auto module = test::makeModule ("2.0");
        extracted.createDirectory();
        extracted.getChildFile ("KRD Lumbra.vst3").replaceWithData (module.getData(), module.getSize());

        auto result = install (lumbra);

        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        juce::MemoryBlock installed;
        EXPECT_TRUE (sandbox.getVst3Folder().getChildFile ("KRD Lumbra.vst3").loadFileAsData (installed));
        EXPECT_EQ (installed, module);
    }

    TEST_F (Vst3InstallTest, RefusesModuleThatIsNotWindowsX64)
    {
        // One module for the wrong machine, one of two bytes that ends before any header could be
        // read, and one of 128 zero bytes.
        const std::vector<std::pair<const char*, juce::MemoryBlock>> modules {
            { "32-bit", test::makeModule ("2.0", test::machineI386) },
            { "too short", juce::MemoryBlock ("MZ", 2) },
            { "no PE header", juce::MemoryBlock (128, true) },
        };

        for (auto& [label, module] : modules)
        {
            // Starts each case from a fresh package, in which only the module file is then
            // replaced.
            extracted.deleteRecursively();
            test::writeBundleFolder (extracted, "KRD Lumbra", "2.0");
            extracted.getChildFile ("KRD Lumbra.vst3/Contents/x86_64-win/KRD Lumbra.vst3")
                .replaceWithData (module.getData(), module.getSize());

            EXPECT_EQ (install (lumbra).getErrorMessage(),
                       "El ZIP no contiene un VST3 Windows x64 valido para este producto.") << label;
            // The refusal has to come before the VST3 folder is created. The sandbox is shared by
            // all cases, so a folder made by one would also fail those after it.
            EXPECT_FALSE (sandbox.getVst3Folder().exists()) << label;
        }
    }

    // The bundle's own module file and a bundle packed inside it carry the plug-in's name too.
    TEST_F (Vst3InstallTest, IgnoresBundlesNestedInBundles)
    {
        test::writeBundleFolder (extracted, "KRD Lumbra", "2.0");
        auto inner = extracted.getChildFile ("KRD Lumbra.vst3/Contents/Resources");
        test::writeBundleFolder (inner, "KRD Lumbra", "nested");
        // Being 32-bit, the inner module would get the package refused if the search chose it;
        // counted as a second copy, it would be refused as a duplicate.
        auto module32 = test::makeModule ("nested", test::machineI386);
        inner.getChildFile ("KRD Lumbra.vst3/Contents/x86_64-win/KRD Lumbra.vst3").replaceWithData (module32.getData(), module32.getSize());

        auto result = install (lumbra);

        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        // Compared with the extracted bundle and not a reference, because the nested one must be
        // copied along as ordinary content.
        EXPECT_EQ (test::describeTree (sandbox.getVst3Folder().getChildFile ("KRD Lumbra.vst3")),
                   test::describeTree (extracted.getChildFile ("KRD Lumbra.vst3")));
    }

    TEST_F (Vst3InstallTest, RefusesTwoCopiesOfOnePlugin)
    {
        // One copy is a bundle folder and the other a bare module file, so duplicates have to be
        // recognised across both forms.
        test::writeBundleFolder (extracted.getChildFile ("a"), "KRD Lumbra", "2.0");
        auto module = test::makeModule ("2.0");
        extracted.getChildFile ("b").createDirectory();
        extracted.getChildFile ("b/KRD Lumbra.vst3").replaceWithData (module.getData(), module.getSize());

        EXPECT_EQ (install (lumbra).getErrorMessage(), "El ZIP contiene varias copias del mismo plugin.");
        EXPECT_FALSE (sandbox.getVst3Folder().exists());
    }

    TEST_F (Vst3InstallTest, RefusesPackageWithoutAllBundles)
    {
        // An older copy of a member that the package does contain: a partial installation would
        // show as version 2.0 here.
        test::writeBundleFolder (sandbox.getVst3Folder(), "KRD Rondel", "1.0");
        test::writeBundleFolder (extracted, "KRD Rondel", "2.0");
        test::writeBundleFolder (extracted, "KRD Kestrin", "2.0");
        test::writeBundleFolder (extracted, "Other Plugin", "2.0");

        // Two of the three members are present, so the set is incomplete; for the single plug-in
        // below, nothing in the package matches.
        EXPECT_EQ (install (effectsBundle).getErrorMessage(), "El ZIP no contiene todos los VST3 de este producto.");
        EXPECT_EQ (install (lumbra).getErrorMessage(), "El ZIP no contiene todos los VST3 de este producto.");
        EXPECT_EQ (getVst3FolderNames(), juce::StringArray ("KRD Rondel.vst3"));
        expectInstalled ("KRD Rondel", "1.0");
    }

    TEST_F (Vst3InstallTest, InstallsAllThreeMembersOfEffectsBundle)
    {
        for (auto name : { "KRD Rondel", "KRD Kestrin", "KRD Valdor" })
            test::writeBundleFolder (extracted, name, "2.0");

        auto result = install (effectsBundle);

        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        // Expected names are in sorted order, not in the order the bundles were written.
        EXPECT_EQ (getVst3FolderNames(), juce::StringArray ("KRD Kestrin.vst3", "KRD Rondel.vst3", "KRD Valdor.vst3"));
    }

    TEST_F (Vst3InstallTest, ReplacesExistingBundleLeavingNoBackupOrStaging)
    {
        test::writeBundleFolder (sandbox.getVst3Folder(), "KRD Lumbra", "1.0");
        // Exists only in the old version, so copying the new files over the old folder, instead of
        // replacing it, would leave it behind.
        sandbox.getVst3Folder().getChildFile ("KRD Lumbra.vst3/Contents/Resources/old-only.txt").replaceWithText ("old");
        test::writeBundleFolder (extracted, "KRD Lumbra", "2.0");

        auto result = install (lumbra);

        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        expectInstalled ("KRD Lumbra", "2.0");
        EXPECT_EQ (getVst3FolderNames(), juce::StringArray ("KRD Lumbra.vst3"));
    }

    // The framework's copy loses the last block of a file on a full disk and reports success,
    // which swapped a broken bundle in for the user's and deleted its backup.
    TEST_F (Vst3InstallTest, ShortWriteWhileStagingKeepsThePreviousBundle)
    {
        test::writeBundleFolder (sandbox.getVst3Folder(), "KRD Lumbra", "1.0");
        test::writeBundleFolder (extracted, "KRD Lumbra", "2.0");
        // At 10000 bytes this file cannot be copied under the limit of 4096 used below. It is
        // written here in the parent, where no limit applies.
        extracted.getChildFile ("KRD Lumbra.vst3/Contents/Resources/moduleinfo.json")
            .replaceWithText (juce::String::repeatedString ("x", 10000));

        EXPECT_EQ (installWithFileSizeLimit (lumbra, 4096), "No se pudo preparar el plugin. Comprueba el espacio libre.");
        expectInstalled ("KRD Lumbra", "1.0");
        EXPECT_EQ (getVst3FolderNames(), juce::StringArray ("KRD Lumbra.vst3"));
    }

    // One row of the table below: the rename calls to fail, counted from 1 after arming, the
    // expected message, and whether a backup stays stranded in the staging folder.
    struct SwapFault
    {
        std::vector<int> failingRenames;
        const char* text;
        bool stagingKept;
    };

    // Vst3InstallTest already derives from testing::Test, so only the parameter interface is
    // added; TestWithParam would bring in a second Test base.
    class Vst3SwapFaultTest : public Vst3InstallTest,
                              public testing::WithParamInterface<SwapFault> {};

    // Renames, in the order the bundles were found: 1 the first old bundle aside, 2 its new
    // copy in, 3 the second old bundle aside, 4 its new copy in; after a failed 4th, 5 puts the
    // second old bundle back, 6 moves the first new one out and 7 puts the first old one back.
    TEST_P (Vst3SwapFaultTest, PutsPreviousBundlesBack)
    {
        const juce::StringArray names { "Kalbrin Pro", "KalbrinPro" };

        for (auto& name : names)
        {
            test::writeBundleFolder (sandbox.getVst3Folder(), name, "1.0");
            test::writeBundleFolder (extracted, name, "2.0");
        }

        test::RenameFaults::arm (GetParam().failingRenames);
        auto result = install (twoBundles);
        test::RenameFaults::disarm();

        EXPECT_EQ (result.getErrorMessage(), GetParam().text);

        if (GetParam().stagingKept)
        {
            // The backup that could not go back survives in the staging folder, and the next
            // installation puts it in place before it starts.
            auto staging = sandbox.getVst3Folder().findChildFiles (juce::File::findDirectories, false, ".krd-stage-*");
            ASSERT_EQ (staging.size(), 1);
            auto backups = staging.getFirst().findChildFiles (juce::File::findDirectories, false, "*.backup");
            ASSERT_EQ (backups.size(), 1);
            EXPECT_FALSE (sandbox.getVst3Folder().getChildFile (backups.getFirst().getFileNameWithoutExtension()).exists());

            // A recovery whose own restore fails keeps it for the next one.
            test::RenameFaults::arm ({ 1 });
            recoverInterruptedVst3Installs (sandbox.getVst3Folder());
            test::RenameFaults::disarm();
            EXPECT_TRUE (backups.getFirst().isDirectory());

            recoverInterruptedVst3Installs (sandbox.getVst3Folder());
        }

        for (auto& name : names)
            expectInstalled (name, "1.0");

        EXPECT_EQ (getVst3FolderNames(), juce::StringArray ("Kalbrin Pro.vst3", "KalbrinPro.vst3"));
    }

    INSTANTIATE_TEST_SUITE_P (Faults, Vst3SwapFaultTest, testing::Values (
        SwapFault { { 3 }, "No se pudo sustituir el plugin. Cierra el DAW y reintenta.", false },
        SwapFault { { 4 }, "No se pudo instalar el plugin. Cierra el DAW y reintenta.", false },
        SwapFault { { 4, 5 }, "No se pudo instalar el plugin. Cierra el DAW y reintenta.", true },
        SwapFault { { 4, 7 }, "No se pudo instalar el plugin. Cierra el DAW y reintenta.", true }));

    // The path is relative to the sandbox's local application data folder and names the one
    // element that is made a link.
    struct LinkedPath
    {
        const char* linkedPath;
        const char* text;
    };

    class Vst3LinkTest : public Vst3InstallTest,
                         public testing::WithParamInterface<LinkedPath> {};

    TEST_P (Vst3LinkTest, RefusesToWriteThroughSymbolicLink)
    {
        test::writeBundleFolder (extracted, "KRD Lumbra", "2.0");
        auto elsewhere = sandbox.root.getChildFile ("elsewhere");
        elsewhere.createDirectory();
        auto link = sandbox.localAppData.getChildFile (GetParam().linkedPath);
        // The parents are created as real folders, so the link is the only thing the installation
        // can object to.
        link.getParentDirectory().createDirectory();
        ASSERT_TRUE (elsewhere.createSymbolicLink (link, true));

        EXPECT_EQ (install (lumbra).getErrorMessage(), GetParam().text);
        // The message alone would not show that the refusal came in time; the link's target must
        // also have received nothing.
        EXPECT_TRUE (elsewhere.findChildFiles (juce::File::findFilesAndDirectories, true).isEmpty());
    }

    // The first two rows put the link in the folder path, which fails while that folder is being
    // prepared. In the last one the folders are real and the bundle's own destination is the link,
    // hence the other message.
    INSTANTIATE_TEST_SUITE_P (Links, Vst3LinkTest, testing::Values (
        LinkedPath { "Programs", "No se pudo crear la carpeta VST3 del usuario." },
        LinkedPath { "Programs/Common/VST3", "No se pudo crear la carpeta VST3 del usuario." },
        LinkedPath { "Programs/Common/VST3/KRD Lumbra.vst3", "La ruta VST3 contiene un enlace simbolico." }));
}

} // namespace krd
