/*
 * Matches a product's file names and executable paths against the listed roots and returns an item
 * for each match, with the version read from disk. Roots are visited in listing order, so VST3
 * items come ahead of applications. The effects bundle is not searched for itself: its members are
 * looked up one by one through the same function and their results joined. An empty version does
 * not keep an item out.
 */
#include "services/detection/InstallationDetection.h"

#include "platform/FileVersion.h"
#include "services/catalogue/ProductSlugs.h"
#include "services/guards/JsonGuard.h"

#include <algorithm>
#include <cstring>

namespace krd
{
namespace
{

// A missing or unreadable file, refused JSON and an absent "Version" key all give empty text,
// which sends bundleVersion on to the binary's own version.
juce::String moduleInfoVersion (const juce::File& bundle)
{
    const auto moduleInfo = bundle.getChildFile ("Contents/Resources/moduleinfo.json");

    if (! moduleInfo.existsAsFile())
        return {};

    juce::MemoryBlock content;
    juce::var parsed;

    if (! moduleInfo.loadFileAsData (content))
        return {};

    // Files saved by Windows editors may start with a byte-order mark.
    if (content.getSize() >= 3 && std::memcmp (content.getData(), "\xef\xbb\xbf", 3) == 0)
        content.removeSection (0, 3);

    if (parseGuardedJson (content.getData(), content.getSize(), parsed).failed())
        return {};

    return parsed.getProperty ("Version", {}).toString();
}

juce::String bundleVersion (const juce::File& bundle)
{
    // A bare ".vst3" file is the plug-in module itself.
    if (bundle.existsAsFile())
        return readFileVersion (bundle);

    const auto version = moduleInfoVersion (bundle);

    if (version.isNotEmpty())
        return version;

    // For a folder "Foo.vst3" this reads "Foo.vst3/Contents/x86_64-win/Foo.vst3": the module
    // inside carries the bundle's name.
    return readFileVersion (bundle.getChildFile ("Contents/x86_64-win").getChildFile (bundle.getFileName()));
}

void addBundles (std::vector<InstalledItem>& items, const InstallationFolders::Root& root, const ProductInfo& product)
{
    for (const auto& child : root.vst3Children)
        if (product.fileNames.contains (child.name, false))
            items.push_back ({ "VST3", bundleVersion (child.file), child.file });
}

// Program roots can repeat: in a 64-bit process ProgramW6432 and ProgramFiles name the same
// folder, and without this check one executable would be listed twice.
bool containsPath (const std::vector<InstalledItem>& items, const juce::File& path)
{
    return std::any_of (items.begin(), items.end(), [&path] (const InstalledItem& item) { return item.path == path; });
}

void addExecutables (std::vector<InstalledItem>& items, const juce::File& root, const ProductInfo& product)
{
    for (const auto& relativePath : product.windowsExecutablePaths)
    {
        const auto executable = root.getChildFile (relativePath);

        if (executable.existsAsFile() && ! containsPath (items, executable))
            items.push_back ({ "APP", readFileVersion (executable), executable });
    }
}

std::vector<InstalledItem> detectEffectsBundle (const InstallationFolders& listing)
{
    std::vector<InstalledItem> items;

    for (const auto& entry : loadEmbeddedCatalogue())
    {
        if (! isEffectsBundleMember (entry.slug))
            continue;

        // Calls back into detectInstalled, which goes no deeper, since no member's slug is that of
        // the bundle.
        for (auto& item : detectInstalled (entry, listing))
        {
            // A member named "Foo" found as VST3 is reported as "Foo VST3", so the joined list
            // still tells the effects apart.
            item.format = entry.name + " " + item.format;
            items.push_back (std::move (item));
        }
    }

    return items;
}

} // namespace

std::vector<InstalledItem> detectInstalled (const ProductInfo& product)
{
    return detectInstalled (product, listInstallationFolders());
}

std::vector<InstalledItem> detectInstalled (const ProductInfo& product, const InstallationFolders& listing)
{
    if (product.slug == slugs::effectsBundle)
        return detectEffectsBundle (listing);

    std::vector<InstalledItem> items;

    for (const auto& root : listing.roots)
    {
        if (root.holdsVst3)
            addBundles (items, root, product);
        else
            addExecutables (items, root.folder, product);
    }

    return items;
}

} // namespace krd
