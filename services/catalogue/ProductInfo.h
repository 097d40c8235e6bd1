#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace krd
{

// One product of the catalogue built into the program.
struct ProductInfo
{
    juce::String slug;
    juce::String name;
    juce::String kind;          // "full", "demo" or "free"
    juce::String bundleId;
    juce::String boxImage;
    juce::String storeUrl;
    juce::String demoWindowsUrl;
    juce::String productUrl;
    juce::String includedWith;
    juce::String currentVersion;
    juce::StringArray fileNames;
    juce::StringArray applicationNames;
    juce::StringArray windowsExecutablePaths;
    bool sharedBundle = false;

    // Full products, and whatever is installed, go to My library; the rest to Free and demos.
    bool belongsToLibrary (bool installed) const;
};

// The embedded catalogue, parsed anew on every call, in file order. Its pages are paths; the
// hosts are the build's (the shop's for store and demo pages, the product site's for product pages).
std::vector<ProductInfo> loadEmbeddedCatalogue();

// The same with the pages on the given hosts.
std::vector<ProductInfo> loadEmbeddedCatalogue (const juce::String& shopHost, const juce::String& siteHost);

} // namespace krd
