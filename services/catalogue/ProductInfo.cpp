/*
 * Reads the embedded product catalogue and makes one ProductInfo for each array entry, in file
 * order. The hosts come from the build settings or from the caller and are joined to the paths in
 * the entries to form page addresses. Missing fields end up as empty texts, empty lists or false,
 * so an incomplete entry is still listed.
 */
#include "services/catalogue/ProductInfo.h"

#include "services/catalogue/BuildSettings.h"
#include "services/catalogue/EmbeddedResources.h"

namespace krd
{

bool ProductInfo::belongsToLibrary (bool installed) const
{
    // A "full" product is listed whether installed or not; another kind appears only once it is
    // installed.
    return kind == "full" || installed;
}

static juce::StringArray toStringArray (const juce::var& value)
{
    juce::StringArray result;

    // A value that is not an array, even a single text, gives an empty list.
    if (auto* array = value.getArray())
        for (auto& element : *array)
            result.add (element.toString());

    return result;
}

// A page of the catalogue, a path, on the given host; no path, no page.
static juce::String pageOn (const juce::String& host, const juce::var& path)
{
    const auto text = path.toString();
    // Nothing is put between host and path, so the path has to bring its own leading slash.
    return text.isEmpty() ? juce::String() : "https://" + host + text;
}

static ProductInfo toProductInfo (const juce::var& entry, const juce::String& shopHost, const juce::String& siteHost)
{
    ProductInfo info;
    info.slug = entry["slug"].toString();
    info.name = entry["name"].toString();
    info.kind = entry["kind"].toString();
    info.bundleId = entry["bundleId"].toString();
    info.boxImage = entry["boxImage"].toString();
    info.storeUrl = pageOn (shopHost, entry["storeUrl"]);
    info.demoWindowsUrl = pageOn (shopHost, entry["demoWindowsUrl"]);
    info.productUrl = pageOn (siteHost, entry["productUrl"]);
    info.includedWith = entry["includedWith"].toString();
    info.currentVersion = entry["currentVersion"].toString();
    info.fileNames = toStringArray (entry["fileNames"]);
    info.applicationNames = toStringArray (entry["applicationNames"]);
    info.windowsExecutablePaths = toStringArray (entry["windowsExecutablePaths"]);
    info.sharedBundle = (bool) entry["sharedBundle"];
    return info;
}

std::vector<ProductInfo> loadEmbeddedCatalogue()
{
    return loadEmbeddedCatalogue (buildSettings::shopHost(), buildSettings::siteHost());
}

std::vector<ProductInfo> loadEmbeddedCatalogue (const juce::String& shopHost, const juce::String& siteHost)
{
    int size = 0;
    auto* data = getNamedResource ("products_json", size);
    // A missing resource gives null and 0, which reads as empty text, parses to void and leaves
    // the catalogue empty.
    auto parsed = juce::JSON::parse (juce::String::fromUTF8 (data, size));

    std::vector<ProductInfo> catalogue;

    if (auto* entries = parsed.getArray())
        for (auto& entry : *entries)
            catalogue.push_back (toProductInfo (entry, shopHost, siteHost));

    return catalogue;
}

} // namespace krd
