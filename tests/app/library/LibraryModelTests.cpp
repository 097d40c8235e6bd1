/*
 * Checks how buildLibrary merges a server reply with the embedded catalogue and attaches detected
 * installations. Server products come first in their own order, followed by the catalogue entries
 * the reply did not name. The helpers build replies as JSON-like objects and reduce records to
 * slugs, so expected lists follow the catalogue instead of repeating it. The detection tests set
 * up folders through the roots member before building, because the disk is looked at during
 * buildLibrary.
 */
#include "app/library/LibraryModel.h"
#include "services/detection/InstallationDetection.h"
#include "tests/support/InstallationRoots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace krd
{
namespace
{

class LibraryModelTest : public testing::Test
{
protected:
    static juce::var product (const char* slug, const char* name = "", const char* kind = "")
    {
        // The returned var shares ownership of this reference-counted object, so nothing has to
        // delete it.
        auto* object = new juce::DynamicObject();
        object->setProperty ("slug", slug);
        object->setProperty ("name", name);
        object->setProperty ("kind", kind);
        return object;
    }

    static juce::var reply (juce::Array<juce::var> products)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("products", products);
        return object;
    }

    static std::vector<juce::String> slugs (const std::vector<ProductRecord>& records)
    {
        std::vector<juce::String> result;

        for (const auto& record : records)
            result.push_back (record.info.slug);

        return result;
    }

    static std::vector<juce::String> catalogueSlugs()
    {
        std::vector<juce::String> result;

        for (const auto& entry : loadEmbeddedCatalogue())
            result.push_back (entry.slug);

        return result;
    }

    // The list is taken by value, so the caller's copy stays whole and the order of the remaining
    // slugs is kept.
    static std::vector<juce::String> without (std::vector<juce::String> list, const juce::String& slug)
    {
        list.erase (std::remove (list.begin(), list.end(), slug), list.end());
        return list;
    }

    test::InstallationRoots roots;
};

TEST_F (LibraryModelTest, RepliesWithoutProductsGiveTheCatalogueAlone)
{
    const juce::var notAnArray = reply ({});
    // The var is const, but it only refers to a shared object, whose properties can still be
    // replaced.
    notAnArray.getDynamicObject()->setProperty ("products", "none");

    // Four shapes without a usable product list: nothing, plain text, an object whose "products"
    // is a text, and a bare array that isn't wrapped in an object.
    for (const auto& r : { juce::var(), juce::var ("text"), notAnArray, juce::var (juce::Array<juce::var> { product ("x") }) })
    {
        const auto records = buildLibrary (r);
        EXPECT_EQ (slugs (records), catalogueSlugs());

        for (const auto& record : records)
        {
            EXPECT_TRUE (record.server.isVoid()) << record.info.slug;
            // This holds only if detection finds none of the catalogue's products, so real
            // installations on the test machine must not be picked up.
            EXPECT_TRUE (record.installed.empty()) << record.info.slug;
        }
    }
}

TEST_F (LibraryModelTest, ServerProductsComeFirstWithTheCatalogueDataAttached)
{
    const auto server = product ("tolvak-krd-valdor", "Server name", "demo");
    const auto records = buildLibrary (reply ({ server }));

    // A product named by the server moves to the front and must not appear a second time at its
    // catalogue place.
    auto expected = without (catalogueSlugs(), "tolvak-krd-valdor");
    expected.insert (expected.begin(), "tolvak-krd-valdor");
    ASSERT_EQ (slugs (records), expected);

    // Name and kind come from the catalogue, although the reply said "Server name" and "demo".
    EXPECT_EQ (records[0].info.name, "KRD Valdor");
    EXPECT_EQ (records[0].info.kind, "full");
    EXPECT_EQ (records[0].info.boxImage, "valdor.png");
    EXPECT_TRUE (records[0].info.sharedBundle);
    // Comparing the pointers shows that the record refers to the very object from the reply, not
    // to a copy.
    EXPECT_EQ (records[0].server.getDynamicObject(), server.getDynamicObject());
}

TEST_F (LibraryModelTest, UnknownServerProductsKeepOnlySlugNameAndKind)
{
    const auto records = buildLibrary (reply ({ product ("tolvak-new-synth", "New Synth", "full"),
                                                product ("krd-ossaly"),
                                                juce::var ("not an object") }));

    // Three entries add only two records, because krd-ossaly takes the place of its own catalogue
    // entry.
    ASSERT_EQ (records.size(), catalogueSlugs().size() + 2);
    EXPECT_EQ (records[0].info.slug, "tolvak-new-synth");
    EXPECT_EQ (records[0].info.name, "New Synth");
    EXPECT_EQ (records[0].info.kind, "full");
    EXPECT_TRUE (records[0].info.boxImage.isEmpty());
    EXPECT_TRUE (records[0].info.fileNames.isEmpty());
    EXPECT_TRUE (records[0].info.storeUrl.isEmpty());
    EXPECT_FALSE (records[0].info.sharedBundle);

    EXPECT_EQ (records[1].info.name, "KRD Ossaly");
    // An entry that isn't an object still gets a record. It has no slug, but its raw value is kept
    // in server.
    EXPECT_TRUE (records[2].info.slug.isEmpty());
    EXPECT_EQ (records[2].server, juce::var ("not an object"));
    // After the three server records the catalogue starts again. This expects that krd-ossaly,
    // which has been taken out of it, isn't the catalogue's first entry.
    EXPECT_EQ (slugs (records)[3], catalogueSlugs()[0]);
}

TEST_F (LibraryModelTest, ASlugListedTwiceGivesTwoRecords)
{
    const auto records = buildLibrary (reply ({ product ("kalbrin_pro"), product ("kalbrin_pro") }));

    auto expected = without (catalogueSlugs(), "kalbrin_pro");
    expected.insert (expected.begin(), { "kalbrin_pro", "kalbrin_pro" });
    EXPECT_EQ (slugs (records), expected);
}

TEST_F (LibraryModelTest, RecordsCarryTheirDetectedInstallations)
{
    roots.point ("LOCALAPPDATA", "Local");
    const auto bundle = roots.folder ("Local/Programs/Common/VST3/KRD Valdor.vst3");

    std::map<juce::String, std::vector<std::string>> found;

    // The map gains a slug only when something was found for it, so the comparison below also
    // shows that no other product reported an installation.
    for (const auto& record : buildLibrary (reply ({ product ("tolvak-krd-valdor") })))
        for (const auto& item : record.installed)
            found[record.info.slug].push_back ((item.format + " @ " + item.path.getFullPathName()).toStdString());

    // One folder counts twice: for the product itself and for the bundle that contains it, where
    // the format is prefixed with the product's name.
    const std::map<juce::String, std::vector<std::string>> expected {
        { "tolvak-krd-valdor", { ("VST3 @ " + bundle.getFullPathName()).toStdString() } },
        { "tolvak-krd-bundle", { ("KRD Valdor VST3 @ " + bundle.getFullPathName()).toStdString() } },
    };
    EXPECT_EQ (found, expected);
}

TEST_F (LibraryModelTest, OneListingOfTheFoldersFindsWhatEachProductWouldFindAlone)
{
    roots.point ("CommonProgramW6432", "Common");
    roots.point ("LOCALAPPDATA", "Local");
    roots.point ("ProgramFiles", "Programs");

    for (const auto* vst3 : { "Common/VST3", "Local/Programs/Common/VST3" })
    {
        // Unrelated plug-ins fill the folders, so matching has to pick the right names out of a
        // longer listing.
        for (int i = 0; i < 40; ++i)
            roots.folder (juce::String (vst3) + "/Other Maker " + juce::String (i) + ".vst3");

        // The last name differs from the second only in letter case. Where the file system ignores
        // case, both mean the same folder.
        for (const auto* name : { "KalbrinPro.vst3", "Kalbrin Pro.vst3", "KRD Valdor.vst3", "KRD Rondel.vst3", "kalbrin pro.vst3" })
            roots.folder (juce::String (vst3) + "/" + name);
    }

    auto executable = roots.folder ("Programs/Tolvak Recordings/KRD Ossaly").getChildFile ("KRD Ossaly.exe");
    ASSERT_TRUE (executable.replaceWithText ("x"));

    auto describe = [] (const std::vector<InstalledItem>& items)
    {
        std::vector<std::string> lines;

        for (const auto& item : items)
            lines.push_back ((item.format + " " + item.path.getFullPathName()).toStdString());

        return lines;
    };

    const auto records = buildLibrary (reply ({ product ("kalbrin_pro"), product ("not-in-catalogue", "Other", "full") }));
    ASSERT_EQ (records.size(), catalogueSlugs().size() + 1);

    // detectInstalled looks up one product by itself and serves as the reference. The comparison
    // covers the order of the items as well as their content.
    for (const auto& record : records)
        EXPECT_EQ (describe (record.installed), describe (detectInstalled (record.info))) << record.info.slug;

    // The server's first product leads the list, so front() is kalbrin_pro: two names in two
    // folders make 4.
    EXPECT_EQ (records.front().installed.size(), 4u) << "both of Kalbrin's names in both folders";
}

} // namespace
} // namespace krd
