/*
 * Checks the product list that is embedded in the program as JSON: what it holds and in what
 * order, how its keys become ProductInfo fields, and how its page paths become links on the hosts
 * of a build. The fixture loads the list for each test, and some tests also parse the same JSON
 * directly, so that loaded fields can be held against the file they came from. The library table
 * at the end needs no list.
 */
#include "services/catalogue/BuildSettings.h"
#include "services/catalogue/EmbeddedResources.h"
#include "services/catalogue/ProductInfo.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{

// Finds the first product whose field, chosen by a member pointer, equals the value, so one loop
// serves lookups by slug and by name. The reference points into the given catalogue and is good
// only while that vector lives unchanged.
const krd::ProductInfo& findProduct (const std::vector<krd::ProductInfo>& catalogue,
                                     juce::String krd::ProductInfo::*field, const juce::String& value)
{
    for (auto& product : catalogue)
        if (product.*field == value)
            return product;

    // A failed lookup still has to return a reference. The static empty product outlives the call,
    // and ADD_FAILURE marks the test failed without stopping it, so the caller goes on with empty
    // fields.
    static const krd::ProductInfo none;
    ADD_FAILURE() << "no product with " << value;
    return none;
}

const krd::ProductInfo& findBySlug (const std::vector<krd::ProductInfo>& catalogue, const juce::String& slug)
{
    return findProduct (catalogue, &krd::ProductInfo::slug, slug);
}

// Parses the embedded JSON without the loader, which also shows keys that do not reach
// ProductInfo.
juce::var rawCatalogue()
{
    int size = 0;
    auto* data = krd::getNamedResource ("products_json", size);
    return juce::JSON::parse (juce::String::fromUTF8 (data, size));
}

class EmbeddedCatalogue : public ::testing::Test
{
protected:
    std::vector<krd::ProductInfo> catalogue = krd::loadEmbeddedCatalogue();
};

TEST_F (EmbeddedCatalogue, HoldsEveryProductInFileOrder)
{
    const juce::StringArray expectedSlugs { "tolvak-nembra-x-pro", "kalbrin_pro", "nembra-x-pro-demo", "kalbrin-pro-demo",
                                            "tolvak-krd-rondel", "tolvak-krd-rondel-demo", "tolvak-krd-kestrin",
                                            "tolvak-krd-kestrin-demo", "tolvak-krd-valdor", "tolvak-krd-valdor-demo",
                                            "tolvak-krd-lumbra", "tolvak-krd-lumbra-demo", "tolvak-krd-grivel",
                                            "tolvak-krd-grivel-demo", "tolvak-torvine", "tolvak-krd-bundle",
                                            "tolvak-nembra-fx-pro", "krd-ossaly" };
    // Stops the test on a wrong count, because front and back below need a list that is not empty.
    ASSERT_EQ (catalogue.size(), 18u);
    EXPECT_EQ (catalogue.front().slug, "tolvak-nembra-x-pro");
    EXPECT_EQ (catalogue.back().slug, "krd-ossaly");

    for (size_t i = 0; i < catalogue.size(); ++i)
        EXPECT_EQ (catalogue[i].slug, expectedSlugs[(int) i]) << i;

    // The counts add up to the 18 products: 10 full, 7 demo and 1 free. A kind with another
    // spelling would get an entry of its own and leave one of these short.
    std::map<juce::String, int> kinds;
    for (auto& product : catalogue)
        ++kinds[product.kind];

    EXPECT_EQ (kinds["full"], 10);
    EXPECT_EQ (kinds["demo"], 7);
    EXPECT_EQ (kinds["free"], 1);

    // Compares the loaded order with the file itself. The size check comes first because the loop
    // indexes the catalogue by the raw array's count.
    auto raw = rawCatalogue();
    ASSERT_NE (raw.getArray(), nullptr);
    ASSERT_EQ (raw.size(), (int) catalogue.size());
    for (int i = 0; i < raw.size(); ++i)
        EXPECT_EQ (catalogue[(size_t) i].slug, raw[i]["slug"].toString()) << i;
}

TEST_F (EmbeddedCatalogue, ReadsTheGivenKeys)
{
    auto& kalbrin = findBySlug (catalogue, "kalbrin_pro");
    EXPECT_EQ (kalbrin.name, "Kalbrin Pro");
    EXPECT_EQ (kalbrin.fileNames, juce::StringArray ("Kalbrin Pro", "KalbrinPro"));
    EXPECT_EQ (kalbrin.boxImage, "kalbrin-pro.png");

    auto& companion = findBySlug (catalogue, "tolvak-nembra-fx-pro");
    EXPECT_EQ (companion.includedWith, "tolvak-nembra-x-pro");
    EXPECT_EQ (companion.currentVersion, "3.0.18");
    EXPECT_EQ (companion.applicationNames, juce::StringArray ("Nembra FX Pro"));
    EXPECT_EQ (companion.storeUrl, findBySlug (catalogue, "tolvak-nembra-x-pro").storeUrl);
    EXPECT_EQ (companion.productUrl, findBySlug (catalogue, "tolvak-nembra-x-pro").productUrl);
    EXPECT_TRUE (companion.demoWindowsUrl.isEmpty());

    auto& ossaly = findBySlug (catalogue, "krd-ossaly");
    EXPECT_EQ (ossaly.kind, "free");
    EXPECT_EQ (ossaly.windowsExecutablePaths, juce::StringArray ("Tolvak Recordings/KRD Ossaly/KRD Ossaly.exe"));

    for (auto* slug : { "tolvak-krd-bundle", "tolvak-krd-rondel", "tolvak-krd-kestrin", "tolvak-krd-valdor" })
        EXPECT_TRUE (findBySlug (catalogue, slug).sharedBundle) << slug;
}

TEST_F (EmbeddedCatalogue, AbsentKeysGiveEmptyValues)
{
    auto raw = rawCatalogue();
    // Two of the keys are first shown to be absent from the raw JSON, so that the empty values
    // below come from a missing key and not from an empty one.
    ASSERT_FALSE (raw[0].hasProperty ("sharedBundle"));
    ASSERT_FALSE (raw[0].hasProperty ("windowsExecutablePaths"));

    auto& flagship = catalogue.front();
    EXPECT_FALSE (flagship.sharedBundle);
    EXPECT_TRUE (flagship.windowsExecutablePaths.isEmpty());
    EXPECT_TRUE (flagship.applicationNames.isEmpty());
    EXPECT_TRUE (flagship.includedWith.isEmpty());
    EXPECT_TRUE (flagship.currentVersion.isEmpty());

    EXPECT_FALSE (findBySlug (catalogue, "tolvak-krd-lumbra").sharedBundle);
}

TEST_F (EmbeddedCatalogue, LeavesKeysItDoesNotKnowOut)
{
    auto raw = rawCatalogue();
    // Shows that the first product really carries these keys; otherwise their absence from the
    // loaded fields would prove nothing.
    ASSERT_EQ (raw[0]["includes"][0].toString(), "tolvak-nembra-fx-pro");
    ASSERT_TRUE (raw[0].hasProperty ("demoMacUrl"));

    auto& flagship = catalogue.front();
    EXPECT_TRUE (flagship.includedWith.isEmpty());
    EXPECT_FALSE (flagship.fileNames.contains ("tolvak-nembra-fx-pro"));
    EXPECT_NE (flagship.demoWindowsUrl, raw[0]["demoMacUrl"].toString());
    EXPECT_TRUE (flagship.demoWindowsUrl.endsWith ("Windows"));
}

// A build for the maker's own hosts links every page there: the file keeps only the paths.
TEST_F (EmbeddedCatalogue, PutsItsPagesOnTheHostsOfTheBuild)
{
    // The same file loaded with other hosts, so entry i of both lists is the same product and only
    // the hosts may differ.
    const auto onOtherHosts = krd::loadEmbeddedCatalogue ("shop.maker.test", "www.maker.test");
    ASSERT_EQ (onOtherHosts.size(), catalogue.size());

    // Cuts off scheme and host and keeps the path with its leading slash, such as /tienda/. A
    // missing prefix would give an empty text, and two empty texts compare equal, so the prefix is
    // expected separately.
    const auto pathOf = [] (const juce::String& url, const juce::String& host)
    {
        const auto prefix = "https://" + host;
        EXPECT_TRUE (url.startsWith (prefix + "/")) << url;
        return url.fromFirstOccurrenceOf (prefix, false, false);
    };

    for (size_t i = 0; i < catalogue.size(); ++i)
    {
        const auto& moved = onOtherHosts[i];
        const auto& built = catalogue[i];
        SCOPED_TRACE (moved.slug);

        EXPECT_EQ (pathOf (moved.storeUrl, "shop.maker.test"), pathOf (built.storeUrl, krd::buildSettings::shopHost()));
        EXPECT_EQ (pathOf (moved.productUrl, "www.maker.test"), pathOf (built.productUrl, krd::buildSettings::siteHost()));

        // A product without a demo must stay without one: the empty path must not turn into a link
        // to the bare host.
        if (built.demoWindowsUrl.isEmpty())
            EXPECT_TRUE (moved.demoWindowsUrl.isEmpty());
        else
            EXPECT_EQ (pathOf (moved.demoWindowsUrl, "shop.maker.test"), pathOf (built.demoWindowsUrl, krd::buildSettings::shopHost()));
    }

    const auto raw = rawCatalogue();

    for (const auto& entry : *raw.getArray())
        for (const auto* key : { "storeUrl", "demoWindowsUrl", "demoMacUrl", "productUrl" })
            EXPECT_FALSE (entry[key].toString().contains ("://")) << entry[key].toString();
}

TEST_F (EmbeddedCatalogue, IsConsistent)
{
    const auto shopPages = "https://" + krd::buildSettings::shopHost() + "/tienda/";
    const auto sitePages = "https://" + krd::buildSettings::siteHost() + "/";
    const juce::String slugAlphabet ("abcdefghijklmnopqrstuvwxyz0123456789-_");
    std::set<juce::String> slugs;

    for (auto& product : catalogue)
    {
        SCOPED_TRACE (product.slug);
        // insert gives false in second for a slug already seen, so a duplicate fails at its second
        // product.
        EXPECT_TRUE (slugs.insert (product.slug).second);
        EXPECT_TRUE (product.slug.isNotEmpty() && product.slug.containsOnly (slugAlphabet));
        EXPECT_TRUE (product.bundleId.startsWith ("com.tolvak."));
        EXPECT_FALSE (product.fileNames.isEmpty());
        EXPECT_TRUE (krd::loadEmbeddedImage (product.boxImage).isValid()) << product.boxImage;

        EXPECT_TRUE (product.storeUrl.startsWith (shopPages) && product.storeUrl.endsWith ("/")) << product.storeUrl;
        EXPECT_TRUE (product.productUrl.startsWith (sitePages) && product.productUrl.endsWith ("/")) << product.productUrl;

        if (product.demoWindowsUrl.isNotEmpty())
        {
            // The demo link is the store page plus a query that picks the Windows demo. One
            // product spells the option Demo, the others DEMO, and the comparison is
            // case-sensitive.
            const auto query = product.slug == "tolvak-torvine" ? "?attribute_plataforma=Demo%20Windows"
                                                                : "?attribute_plataforma=DEMO%20Windows";
            EXPECT_EQ (product.demoWindowsUrl, product.storeUrl + query);
        }

        if (product.kind == "demo")
        {
            // A demo shares the shop pages of its full product.
            ASSERT_TRUE (product.name.endsWith (" Demo"));
            // Removes the last " Demo" to get the full product's name, so "Kalbrin Pro Demo" would
            // give "Kalbrin Pro". If no product has that name, findProduct reports it.
            auto& full = findProduct (catalogue, &krd::ProductInfo::name, product.name.upToLastOccurrenceOf (" Demo", false, false));
            EXPECT_EQ (product.storeUrl, full.storeUrl);
            EXPECT_EQ (product.demoWindowsUrl, full.demoWindowsUrl);
        }
    }
}

struct LibraryCase
{
    const char* kind;
    bool installed;
    bool inLibrary;
};

class BelongsToLibrary : public ::testing::TestWithParam<LibraryCase> {};

TEST_P (BelongsToLibrary, FullProductsAndInstalledOnes)
{
    krd::ProductInfo product;
    product.kind = GetParam().kind;
    EXPECT_EQ (product.belongsToLibrary (GetParam().installed), GetParam().inLibrary);
}

// Both states of each kind are listed: a full product belongs to the library either way, a demo or
// free one only once it is installed.
INSTANTIATE_TEST_SUITE_P (Kinds, BelongsToLibrary,
                          ::testing::Values (LibraryCase { "full", false, true },
                                             LibraryCase { "full", true, true },
                                             LibraryCase { "demo", false, false },
                                             LibraryCase { "demo", true, true },
                                             LibraryCase { "free", false, false },
                                             LibraryCase { "free", true, true }));

} // namespace
