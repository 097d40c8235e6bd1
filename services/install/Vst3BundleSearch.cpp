/*
 * Finds a product's VST3 bundles in an extracted package, whether they are folders or single
 * files. Hits with other names are passed over, but a matching one that is not a Windows x64
 * module, or that appears twice, fails the whole search. Bundles are appended to the caller's
 * array, which should start empty and may be partly filled after a failure.
 */
#include "services/install/Vst3BundleSearch.h"

#include "services/catalogue/ProductSlugs.h"
#include "services/install/Vst3ModuleCheck.h"

namespace krd
{

namespace
{
    constexpr int bundleProductMembers = 3;

    // A bundle folder holds a module of the same name, which the search pattern matches as well.
    // For "KRD Rondel.vst3/Contents/x86_64-win/KRD Rondel.vst3" the walk upwards meets the outer
    // folder and reports the inner file as nested. The walk stops at extractFolder, whose own name
    // is not tested.
    bool isNestedInBundle (const juce::File& hit, const juce::File& extractFolder)
    {
        for (auto folder = hit.getParentDirectory(); folder != extractFolder && folder.isAChildOf (extractFolder);
             folder = folder.getParentDirectory())
        {
            if (folder.hasFileExtension ("vst3"))
                return true;
        }

        return false;
    }

    juce::File getModuleFile (const juce::File& bundle)
    {
        if (bundle.isDirectory())
            return bundle.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (bundle.getFileName());

        return bundle;
    }

    // Ignores case because Windows file names do: two such bundles would end up at the same
    // destination.
    bool containsSameFileName (const juce::Array<juce::File>& bundles, const juce::File& hit)
    {
        for (auto& bundle : bundles)
            if (bundle.getFileName().equalsIgnoreCase (hit.getFileName()))
                return true;

        return false;
    }
}

juce::StringArray getBundleNames (const ProductInfo& entry)
{
    if (entry.slug == slugs::effectsBundle)
        return { "KRD Rondel", "KRD Kestrin", "KRD Valdor" };

    return entry.fileNames;
}

juce::Result findProductBundles (const juce::File& extractFolder,
                                 const ProductInfo& entry,
                                 juce::Array<juce::File>& bundles)
{
    auto names = getBundleNames (entry);

    for (auto& found : juce::RangedDirectoryIterator (extractFolder, true, "*.vst3",
                                                      juce::File::findFilesAndDirectories,
                                                      juce::File::FollowSymlinks::yes))
    {
        auto hit = found.getFile();

        if (! names.contains (hit.getFileNameWithoutExtension()) || isNestedInBundle (hit, extractFolder))
            continue;

        if (! isWindowsX64Image (getModuleFile (hit)))
            return juce::Result::fail ("El ZIP no contiene un VST3 Windows x64 valido para este producto.");

        if (containsSameFileName (bundles, hit))
            return juce::Result::fail ("El ZIP contiene varias copias del mismo plugin.");

        bundles.add (hit);
    }

    // The names were matched and duplicates refused above, so three hits mean that the three
    // members are there. For other products one bundle is enough, even when fileNames lists more.
    if (bundles.isEmpty() || (entry.slug == slugs::effectsBundle && bundles.size() != bundleProductMembers))
        return juce::Result::fail ("El ZIP no contiene todos los VST3 de este producto.");

    return juce::Result::ok();
}

} // namespace krd
