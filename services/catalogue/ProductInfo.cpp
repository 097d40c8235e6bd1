#include "services/catalogue/ProductInfo.h"

#include "services/catalogue/EmbeddedResources.h"

namespace krd
{

bool ProductInfo::belongsToLibrary (bool installed) const
{
    return kind == "full" || installed;
}

static juce::StringArray toStringArray (const juce::var& value)
{
    juce::StringArray result;

    if (auto* array = value.getArray())
        for (auto& element : *array)
            result.add (element.toString());

    return result;
}

static ProductInfo toProductInfo (const juce::var& entry)
{
    ProductInfo info;
    info.slug = entry["slug"].toString();
    info.name = entry["name"].toString();
    info.kind = entry["kind"].toString();
    info.bundleId = entry["bundleId"].toString();
    info.boxImage = entry["boxImage"].toString();
    info.storeUrl = entry["storeUrl"].toString();
    info.demoWindowsUrl = entry["demoWindowsUrl"].toString();
    info.productUrl = entry["productUrl"].toString();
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
    int size = 0;
    auto* data = getNamedResource ("products_json", size);
    auto parsed = juce::JSON::parse (juce::String::fromUTF8 (data, size));

    std::vector<ProductInfo> catalogue;

    if (auto* entries = parsed.getArray())
        for (auto& entry : *entries)
            catalogue.push_back (toProductInfo (entry));

    return catalogue;
}

} // namespace krd
