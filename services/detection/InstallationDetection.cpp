#include "services/detection/InstallationDetection.h"

#include "platform/FileVersion.h"
#include "services/catalogue/ProductSlugs.h"
#include "services/detection/UserVst3Folder.h"

#include <algorithm>

namespace krd
{
namespace
{

struct SearchRoot
{
    juce::File folder;
    bool holdsVst3 = false;
};

juce::String readVariable (const char* name)
{
    return juce::SystemStats::getEnvironmentVariable (name, {});
}

// A variable that is unset, empty or not an absolute path names no root.
void addRoot (std::vector<SearchRoot>& roots, const juce::String& variable, const juce::String& subfolder, bool holdsVst3)
{
    if (variable.isEmpty() || ! juce::File::isAbsolutePath (variable))
        return;

    roots.push_back ({ juce::File (variable).getChildFile (subfolder), holdsVst3 });
}

std::vector<SearchRoot> searchRoots()
{
    auto commonFiles = readVariable ("CommonProgramW6432");

    if (commonFiles.isEmpty())
        commonFiles = readVariable ("CommonProgramFiles");

    const auto localAppData = readVariable ("LOCALAPPDATA");

    std::vector<SearchRoot> roots;
    addRoot (roots, commonFiles, "VST3", true);

    if (const auto userFolder = userVst3Folder(); userFolder != juce::File())
        roots.push_back ({ userFolder, true });

    addRoot (roots, readVariable ("ProgramW6432"), {}, false);
    addRoot (roots, readVariable ("ProgramFiles"), {}, false);
    addRoot (roots, localAppData, "Programs", false);
    return roots;
}

juce::String moduleInfoVersion (const juce::File& bundle)
{
    const auto moduleInfo = bundle.getChildFile ("Contents/Resources/moduleinfo.json");

    if (! moduleInfo.existsAsFile())
        return {};

    return juce::JSON::parse (moduleInfo).getProperty ("Version", {}).toString();
}

juce::String bundleVersion (const juce::File& bundle)
{
    // A bare ".vst3" file is the plug-in module itself.
    if (bundle.existsAsFile())
        return readFileVersion (bundle);

    const auto version = moduleInfoVersion (bundle);

    if (version.isNotEmpty())
        return version;

    return readFileVersion (bundle.getChildFile ("Contents/x86_64-win").getChildFile (bundle.getFileName()));
}

// Sorted, so that two scans of an unchanged folder give the same list.
void addBundles (std::vector<InstalledItem>& items, const juce::File& root, const ProductInfo& product)
{
    auto children = root.findChildFiles (juce::File::findFilesAndDirectories, false, "*.vst3",
                                         juce::File::FollowSymlinks::yes);
    std::sort (children.begin(), children.end());

    for (const auto& child : children)
        if (product.fileNames.contains (child.getFileNameWithoutExtension(), false))
            items.push_back ({ "VST3", bundleVersion (child), child });
}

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

std::vector<InstalledItem> detectEffectsBundle()
{
    std::vector<InstalledItem> items;

    for (const auto& entry : loadEmbeddedCatalogue())
    {
        if (! isEffectsBundleMember (entry.slug))
            continue;

        for (auto& item : detectInstalled (entry))
        {
            item.format = entry.name + " " + item.format;
            items.push_back (std::move (item));
        }
    }

    return items;
}

} // namespace

std::vector<InstalledItem> detectInstalled (const ProductInfo& product)
{
    if (product.slug == slugs::effectsBundle)
        return detectEffectsBundle();

    std::vector<InstalledItem> items;

    for (const auto& root : searchRoots())
    {
        if (root.holdsVst3)
            addBundles (items, root.folder, product);
        else
            addExecutables (items, root.folder, product);
    }

    return items;
}

} // namespace krd
