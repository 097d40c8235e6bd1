#include "services/common/RandomName.h"
#include "services/install/InstallRecovery.h"
#include "services/install/ZipExtraction.h"
#include "tests/services/install/InstallSandbox.h"

#include <gtest/gtest.h>

namespace krd
{

namespace
{
    enum class Planted
    {
        partFile,             // what a download killed before its end leaves
        killedExtraction,     // an extraction its installation did not get to delete
        handedOverExtraction, // the folder an installer runs from, or the user chooses in
        file
    };

    struct Leftover
    {
        const char* what;
        const char* folder;   // below the downloads folder
        Planted planted;
        const char* fileName; // for part files, the package's name; for others, the whole name
        bool removed;
    };

    class DownloadLeftoversTest : public testing::Test
    {
    protected:
        // Returns what the case planted.
        juce::File plant (const Leftover& c)
        {
            auto folder = sandbox.downloads.getChildFile (c.folder);
            EXPECT_TRUE (folder.createDirectory().wasOk());

            switch (c.planted)
            {
                case Planted::partFile:
                {
                    auto part = folder.getChildFile (juce::String (c.fileName) + "-" + makeRandomHexName() + ".part");
                    EXPECT_TRUE (part.replaceWithText ("half a package"));
                    return part;
                }
                case Planted::killedExtraction:
                case Planted::handedOverExtraction:
                {
                    auto zip = folder.getChildFile (c.fileName);
                    EXPECT_TRUE (test::ZipBuilder().addFile ("Setup/readme.txt", juce::String ("hola")).writeTo (zip));
                    juce::File extracted;
                    EXPECT_TRUE (extractInstallerZip (zip, extracted).wasOk());

                    if (c.planted == Planted::handedOverExtraction)
                        handOverExtraction (extracted);

                    return extracted;
                }
                case Planted::file:
                    break;
            }

            auto file = folder.getChildFile (c.fileName);
            EXPECT_TRUE (file.replaceWithText ("the user's"));
            return file;
        }

        // Every file below the downloads folder, sorted.
        juce::StringArray listFiles() const
        {
            juce::StringArray names;

            for (auto& file : sandbox.downloads.findChildFiles (juce::File::findFiles, true, "*",
                                                                juce::File::FollowSymlinks::no))
                names.add (file.getRelativePathFrom (sandbox.downloads).replaceCharacter ('\\', '/'));

            names.sort (false);
            return names;
        }

        test::InstallSandbox sandbox;
    };

    // Only the program's own leftovers go, known by their names, in the folders packages are
    // downloaded into; an extraction still in use by an installer or the user stays.
    TEST_F (DownloadLeftoversTest, RemovesWhatKilledDownloadsAndInstallationsLeft)
    {
        const Leftover cases[] = {
            { "killed download", ".", Planted::partFile, "Kalbrin Pro.zip", true },
            { "killed membership download", "Club/kalbrin_pro", Planted::partFile, "Kalbrin Pro.zip", true },
            { "killed companion download", "Nembra-FX-Pro", Planted::partFile, "Nembra FX Pro.zip", true },
            { "killed extraction", ".", Planted::killedExtraction, "Kalbrin Pro.zip", true },
            { "killed extraction of a free product", "Free/krd-ossaly", Planted::killedExtraction, "KRD Ossaly.zip", true },
            { "installer's folder", ".", Planted::handedOverExtraction, "Setup.zip", false },
            { "installers to choose from", "Club/kalbrin_pro", Planted::handedOverExtraction, "Setup.zip", false },
            { "a package", ".", Planted::file, "Kalbrin Pro.zip", false },
            { "the user's part file", ".", Planted::file, "notes.part", false },
            { "a part file of no download", ".", Planted::file, "Kalbrin Pro.zip-0123456789abcdef.part", false },
            { "a file named like an extraction", ".", Planted::file, "KRD-extracted-mine", false },
        };

        for (const auto& c : cases)
        {
            auto planted = plant (c);
            ASSERT_TRUE (planted.exists()) << c.what;
            const auto before = listFiles();
            // A removed extraction leaves the package it came from.
            const auto package = sandbox.downloads.getChildFile (c.folder).getChildFile (c.fileName);
            const auto afterRemoval = c.planted == Planted::killedExtraction
                                          ? juce::StringArray (package.getRelativePathFrom (sandbox.downloads))
                                          : juce::StringArray();

            removeDownloadLeftovers (sandbox.downloads);

            EXPECT_EQ (planted.exists(), ! c.removed) << c.what;
            EXPECT_EQ (listFiles(), c.removed ? afterRemoval : before) << c.what;

            sandbox.downloads.deleteRecursively();
            sandbox.downloads.createDirectory();
        }
    }

    // A folder of the downloads folder that links elsewhere is not followed.
    TEST_F (DownloadLeftoversTest, LeavesWhatLiesBehindALinkAlone)
    {
        auto elsewhere = sandbox.root.getChildFile ("elsewhere");
        auto part = elsewhere.getChildFile ("Kalbrin Pro.zip-" + makeRandomHexName() + ".part");
        ASSERT_TRUE (elsewhere.createDirectory().wasOk());
        ASSERT_TRUE (part.replaceWithText ("someone else's"));
        ASSERT_TRUE (elsewhere.createSymbolicLink (sandbox.downloads.getChildFile ("Club"), true));

        removeDownloadLeftovers (sandbox.downloads);

        EXPECT_TRUE (part.existsAsFile());
    }
}

} // namespace krd
