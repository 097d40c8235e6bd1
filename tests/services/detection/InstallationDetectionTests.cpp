#include "services/detection/InstallationDetection.h"
#include "tests/support/InstallationRoots.h"
#include "tests/support/PeImageBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

namespace krd
{
namespace
{

using test::PeImageBuilder;

class DetectionTest : public testing::Test
{
protected:
    // Returns a copy, because the loaded catalogue lives only as long as the loop. An unknown slug
    // fails the test and gives an empty product.
    static ProductInfo catalogueEntry (const juce::String& slug)
    {
        for (const auto& entry : loadEmbeddedCatalogue())
            if (entry.slug == slug)
                return entry;

        ADD_FAILURE() << "no catalogue entry " << slug;
        return {};
    }

    // A product that does not depend on the catalogue's contents, with one plug-in name and one
    // program path.
    static ProductInfo syntheticProduct()
    {
        ProductInfo product;
        product.slug = "test-synth";
        product.name = "Test Synth";
        product.kind = "full";
        product.fileNames = { "Synth" };
        product.windowsExecutablePaths = { "Maker/Synth/Synth.exe" };
        return product;
    }

    // A bundle folder with its Contents/x86_64-win folder, the way plug-ins ship.
    juce::File makeBundle (const juce::String& vst3Folder, const juce::String& bundleName)
    {
        const auto bundle = roots.folder (vst3Folder).getChildFile (bundleName);
        bundle.getChildFile ("Contents/x86_64-win").createDirectory();
        return bundle;
    }

    // Writes the plug-in file inside the bundle under the bundle's own name, as in
    // Synth.vst3/Contents/x86_64-win/Synth.vst3. Without a version the builder is not given one. A
    // failed ASSERT leaves only this helper; the calling test runs on but counts as failed.
    static void writeModule (const juce::File& bundle, std::optional<std::array<int, 4>> version)
    {
        PeImageBuilder builder;

        if (version)
            builder.withFileVersion ((*version)[0], (*version)[1], (*version)[2], (*version)[3]);

        ASSERT_TRUE (builder.writeTo (bundle.getChildFile ("Contents/x86_64-win").getChildFile (bundle.getFileName())));
    }

    static void writeModuleInfo (const juce::File& bundle, const char* text)
    {
        const auto file = bundle.getChildFile ("Contents/Resources/moduleinfo.json");
        file.getParentDirectory().createDirectory();
        // Writes the bytes unchanged, which the cases with a byte-order mark or broken JSON need.
        // strlen sets the length, so the text must hold no null character.
        ASSERT_TRUE (file.replaceWithData (text, std::strlen (text)));
    }

    // The content is no program image, so detection finds such a file but gives it an empty
    // version.
    juce::File makeFile (const juce::String& relativePath)
    {
        const auto file = roots.folder ("").getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("x");
        return file;
    }

    // One line per item: format, version and the path inside the tree.
    std::vector<std::string> describe (const std::vector<InstalledItem>& items) const
    {
        std::vector<std::string> lines;

        // One separator for both platforms, so that the expected paths read the same.
        for (const auto& item : items)
        {
            const auto path = item.path.getRelativePathFrom (roots.folder ("")).replaceCharacter ('\\', '/');
            // An empty version leaves two spaces in a row, as in "VST3  VST3/KalbrinPro.vst3", and
            // the expected texts must have both.
            lines.push_back ((item.format + " " + item.version + " " + path).toStdString());
        }

        return lines;
    }

    test::InstallationRoots roots;
};

// Every root holds an installation of the product, so each result line shows which roots were searched.
class RootSelectionTest : public DetectionTest
{
protected:
    // Can be called again for each case: it sets all five variables anew, existing folders stay,
    // and the files get the same text.
    void pointEveryRootAtAnInstallation()
    {
        roots.point ("CommonProgramW6432", "Common64");
        roots.point ("CommonProgramFiles", "Common32");
        roots.point ("LOCALAPPDATA", "Local");
        roots.point ("ProgramW6432", "Programs64");
        roots.point ("ProgramFiles", "Programs32");

        for (const auto* vst3Folder : { "Common64/VST3", "Common32/VST3", "Local/Programs/Common/VST3" })
            makeBundle (vst3Folder, "Synth.vst3");

        for (const auto* programs : { "Programs64", "Programs32", "Local/Programs" })
            makeFile (juce::String (programs) + "/Maker/Synth/Synth.exe");
    }
};

// Makes a folder the working folder for as long as it lives, so that a relative path would
// find what lies there.
class WorkingFolder
{
public:
    explicit WorkingFolder (const juce::File& folder)
    {
        EXPECT_TRUE (folder.setAsCurrentWorkingDirectory());
    }

    ~WorkingFolder()
    {
        previous.setAsCurrentWorkingDirectory();
    }

private:
    const juce::File previous = juce::File::getCurrentWorkingDirectory();

    JUCE_DECLARE_NON_COPYABLE (WorkingFolder)
};

struct RootCase
{
    const char* what;
    std::vector<std::pair<const char*, const char*>> changes;   // null value: unset
    std::vector<std::string> expected;
};

TEST_F (RootSelectionTest, SearchesTheRootsNamedByTheVariablesInOrder)
{
    const RootCase cases[] = {
        { "all set", {},
          { "VST3  Common64/VST3/Synth.vst3", "VST3  Local/Programs/Common/VST3/Synth.vst3",
            "APP  Programs64/Maker/Synth/Synth.exe", "APP  Programs32/Maker/Synth/Synth.exe",
            "APP  Local/Programs/Maker/Synth/Synth.exe" } },
        { "LOCALAPPDATA unset", { { "LOCALAPPDATA", nullptr } },
          { "VST3  Common64/VST3/Synth.vst3", "APP  Programs64/Maker/Synth/Synth.exe",
            "APP  Programs32/Maker/Synth/Synth.exe" } },
        { "LOCALAPPDATA empty", { { "LOCALAPPDATA", "" } },
          { "VST3  Common64/VST3/Synth.vst3", "APP  Programs64/Maker/Synth/Synth.exe",
            "APP  Programs32/Maker/Synth/Synth.exe" } },
        { "CommonProgramW6432 unset", { { "CommonProgramW6432", nullptr }, { "LOCALAPPDATA", nullptr } },
          { "VST3  Common32/VST3/Synth.vst3", "APP  Programs64/Maker/Synth/Synth.exe",
            "APP  Programs32/Maker/Synth/Synth.exe" } },
        { "only ProgramFiles", { { "CommonProgramW6432", nullptr }, { "CommonProgramFiles", nullptr },
                                 { "LOCALAPPDATA", nullptr }, { "ProgramW6432", nullptr } },
          { "APP  Programs32/Maker/Synth/Synth.exe" } },
        { "relative paths name no root", { { "CommonProgramW6432", "Common64" }, { "ProgramW6432", "Programs64" },
                                           { "ProgramFiles", "Programs32" } },
          { "VST3  Local/Programs/Common/VST3/Synth.vst3", "APP  Local/Programs/Maker/Synth/Synth.exe" } },
        { "relative LOCALAPPDATA names no root", { { "LOCALAPPDATA", "Local" } },
          { "VST3  Common64/VST3/Synth.vst3", "APP  Programs64/Maker/Synth/Synth.exe",
            "APP  Programs32/Maker/Synth/Synth.exe" } },
    };

    // The relative values name folders of the tree, which a path taken against the working
    // folder would find.
    const WorkingFolder insideTheTree (roots.folder (""));

    for (const auto& c : cases)
    {
        pointEveryRootAtAnInstallation();

        for (const auto& [variable, value] : c.changes)
        {
            if (value == nullptr)
                roots.unset (variable);
            else
                roots.setText (variable, value);
        }

        EXPECT_EQ (describe (detectInstalled (syntheticProduct())), c.expected) << c.what;
    }
}

TEST_F (DetectionTest, NothingIsFoundWithoutAnyRootVariable)
{
    // The bundle exists, so an empty result comes from the missing variable and not from a missing
    // bundle.
    makeBundle ("Common64/VST3", "Synth.vst3");
    EXPECT_TRUE (detectInstalled (syntheticProduct()).empty());
}

struct ChildCase
{
    const char* what;
    std::vector<const char*> folders;
    std::vector<const char*> files;
    std::vector<std::string> expected;
};

TEST_F (DetectionTest, MatchesDirectChildrenNamedAfterTheFileNamesExactly)
{
    // The whole name has to match in the same letter case, directly in the VST3 folder. Whether
    // the entry is a folder or a plain file makes no difference.
    const ChildCase cases[] = {
        { "both file names of one product", { "Kalbrin Pro.vst3", "KalbrinPro.vst3" }, {},
          { "VST3  VST3/Kalbrin Pro.vst3", "VST3  VST3/KalbrinPro.vst3" } },
        { "other letter case", { "kalbrin pro.vst3", "KALBRINPRO.vst3" }, {}, {} },
        { "plain file", {}, { "Kalbrin Pro.vst3" }, { "VST3  VST3/Kalbrin Pro.vst3" } },
        { "other extensions", { "Kalbrin Pro", "Kalbrin Pro.vst3.bak" }, { "Kalbrin Pro.dll" }, {} },
        { "nested one level down", { "Tolvak/Kalbrin Pro.vst3" }, {}, {} },
    };

    // The empty path points the variable at the tree itself, so plug-ins are looked for in the
    // VST3 folder directly below it.
    roots.point ("CommonProgramW6432", "");

    for (const auto& c : cases)
    {
        // Clears the entries of the case before. The plain file case also needs a name that an
        // earlier case gave to a folder.
        roots.folder ("VST3").deleteRecursively();

        for (const auto* folder : c.folders)
            roots.folder (juce::String ("VST3/") + folder);

        for (const auto* file : c.files)
            makeFile (juce::String ("VST3/") + file);

        EXPECT_EQ (describe (detectInstalled (catalogueEntry ("kalbrin_pro"))), c.expected) << c.what;
    }
}

struct BundleVersionCase
{
    const char* what;
    const char* moduleInfo;                       // null: no moduleinfo.json
    std::optional<std::array<int, 4>> moduleVersion;
    bool moduleUnderBundleName;
    const char* expected;
};

TEST_F (DetectionTest, BundleVersionComesFromModuleInfoThenFromThePluginFile)
{
    const std::array<int, 4> version { 2, 1, 0, 9 };
    // 1 << 20 gives 1048576 opening brackets. The string is a named local because its case keeps
    // only a pointer to the text, which must stay valid through the loop.
    const auto deeplyNested = "{ \"Version\": \"1.0.54\", \"x\": " + juce::String::repeatedString ("[", 1 << 20) + " }";

    const BundleVersionCase cases[] = {
        { "moduleinfo wins", R"({ "Name": "Synth", "Version": "1.0.54" })", version, true, "1.0.54" },
        { "moduleinfo not JSON", "Version: 1.0.54", version, true, "2.1.0.9" },
        { "moduleinfo without the key", R"({ "Name": "Synth" })", version, true, "2.1.0.9" },
        { "moduleinfo with an empty version", R"({ "Version": "" })", version, true, "2.1.0.9" },
        { "no moduleinfo", nullptr, version, true, "2.1.0.9" },
        { "no moduleinfo, no version resource", nullptr, std::nullopt, true, "" },
        { "plug-in file under another name", nullptr, version, false, "" },
        // A text the JSON guard refuses counts as no moduleinfo: too deep for JUCE's parser, or
        // with a number that would overflow it.
        { "moduleinfo nested too deeply", deeplyNested.toRawUTF8(), version, true, "2.1.0.9" },
        { "moduleinfo with a 21-digit number", R"({ "Version": "1.0.54", "Build": 123456789012345678901 })", version, true, "2.1.0.9" },
        { "moduleinfo after a byte-order mark", "\xef\xbb\xbf{ \"Version\": \"1.0.54\" }", version, true, "1.0.54" },
    };

    roots.point ("LOCALAPPDATA", "Local");

    for (const auto& c : cases)
    {
        // A moduleinfo.json or plug-in file left by the case before could supply a version, so the
        // folder starts empty.
        roots.folder ("Local/Programs/Common/VST3").deleteRecursively();
        const auto bundle = makeBundle ("Local/Programs/Common/VST3", "Synth.vst3");

        if (c.moduleInfo != nullptr)
            writeModuleInfo (bundle, c.moduleInfo);

        if (c.moduleUnderBundleName)
            writeModule (bundle, c.moduleVersion);
        else
            PeImageBuilder().withFileVersion (2, 1, 0, 9).writeTo (bundle.getChildFile ("Contents/x86_64-win/Synth.dll"));

        const auto items = detectInstalled (syntheticProduct());
        // Ends the test before items[0] is read from an empty list.
        ASSERT_EQ (items.size(), 1u) << c.what;
        EXPECT_EQ (items[0].version, c.expected) << c.what;
        EXPECT_EQ (items[0].path, bundle) << c.what;
    }
}

// A bundle that is a bare ".vst3" file has no Contents folder to look into: it is the module.
TEST_F (DetectionTest, BareBundleFileGivesItsOwnVersion)
{
    roots.point ("LOCALAPPDATA", "Local");
    const auto bundle = roots.folder ("Local/Programs/Common/VST3").getChildFile ("Synth.vst3");
    ASSERT_TRUE (PeImageBuilder().withFileVersion (3, 2, 1, 0).writeTo (bundle));

    const std::vector<std::string> expected { "VST3 3.2.1.0 Local/Programs/Common/VST3/Synth.vst3" };
    EXPECT_EQ (describe (detectInstalled (syntheticProduct())), expected);
}

TEST_F (DetectionTest, OneFolderNamedByTwoVariablesGivesOneApplication)
{
    // Both variables lead to the same executable, which must be listed once and not once per root.
    roots.point ("ProgramW6432", "Programs");
    roots.point ("ProgramFiles", "Programs");
    const auto executable = roots.folder ("Programs/Tolvak Recordings/KRD Ossaly").getChildFile ("KRD Ossaly.exe");
    ASSERT_TRUE (PeImageBuilder().withFileVersion (1, 0, 3, 0).writeTo (executable));

    const std::vector<std::string> expected { "APP 1.0.3.0 Programs/Tolvak Recordings/KRD Ossaly/KRD Ossaly.exe" };
    EXPECT_EQ (describe (detectInstalled (catalogueEntry ("krd-ossaly"))), expected);
}

TEST_F (DetectionTest, AFolderInPlaceOfTheExecutableIsNotAnInstallation)
{
    roots.point ("ProgramW6432", "Programs");
    // Creates a directory whose name ends in .exe. A plug-in may be a folder or a file, but an
    // application has to be a file.
    roots.folder ("Programs/Tolvak Recordings/KRD Ossaly/KRD Ossaly.exe");

    EXPECT_TRUE (detectInstalled (catalogueEntry ("krd-ossaly")).empty());
}

// The steps build on one another in one tree: first only the bundle's own name, then one member,
// then two. The format of each item starts with the member's name, as in "KRD Valdor VST3".
TEST_F (DetectionTest, EffectsBundleIsTheUnionOfItsMembersNamedAfterThem)
{
    roots.point ("LOCALAPPDATA", "Local");
    const auto effectsBundle = catalogueEntry ("tolvak-krd-bundle");
    const juce::String userVst3 = "Local/Programs/Common/VST3";

    makeBundle (userVst3, "KRD Bundle FX.vst3");
    EXPECT_TRUE (detectInstalled (effectsBundle).empty()) << "the bundle's own name is not searched";

    writeModuleInfo (makeBundle (userVst3, "KRD Valdor.vst3"), R"({ "Version": "1.4.0" })");
    const std::vector<std::string> valdorOnly { "KRD Valdor VST3 1.4.0 Local/Programs/Common/VST3/KRD Valdor.vst3" };
    EXPECT_EQ (describe (detectInstalled (effectsBundle)), valdorOnly);

    // Added after KRD Valdor but expected before it, because the members come in catalogue order.
    // It has neither moduleinfo.json nor a plug-in file, so its version is empty.
    makeBundle (userVst3, "KRD Rondel.vst3");
    const std::vector<std::string> inCatalogueOrder { "KRD Rondel VST3  Local/Programs/Common/VST3/KRD Rondel.vst3",
                                                      "KRD Valdor VST3 1.4.0 Local/Programs/Common/VST3/KRD Valdor.vst3" };
    EXPECT_EQ (describe (detectInstalled (effectsBundle)), inCatalogueOrder);
}

TEST_F (DetectionTest, AListingShowsTheFoldersAsTheyWereWhenListed)
{
    roots.point ("LOCALAPPDATA", "Local");
    makeBundle ("Local/Programs/Common/VST3", "Synth.vst3");
    // Taken between the two bundles, so it holds only the first. The product asks for both names,
    // so only the age of the listing can hide the second.
    const auto listing = listInstallationFolders();
    makeBundle ("Local/Programs/Common/VST3", "Synth 2.vst3");
    auto product = syntheticProduct();
    product.fileNames.add ("Synth 2");

    EXPECT_EQ (describe (detectInstalled (product, listing)),
               std::vector<std::string> { "VST3  Local/Programs/Common/VST3/Synth.vst3" });
    // Without a listing the folders are read anew. "Synth 2.vst3" is expected first although
    // fileNames starts with Synth: the order is that of the sorted file names, where a space comes
    // before a dot.
    EXPECT_EQ (describe (detectInstalled (product)),
               (std::vector<std::string> { "VST3  Local/Programs/Common/VST3/Synth 2.vst3", "VST3  Local/Programs/Common/VST3/Synth.vst3" }))
        << "a call of its own looks again";
}

} // namespace
} // namespace krd
