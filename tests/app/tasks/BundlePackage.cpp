/*
 * Builds plug-in packages in memory and writes them as one ZIP, returning whether the write
 * succeeded.
 */
#include "tests/app/tasks/BundlePackage.h"

#include "tests/support/PeImageBuilder.h"
#include "tests/support/ZipBuilder.h"

namespace krd::test
{

bool writeBundleZip (const juce::File& zip, const juce::StringArray& bundleNames, const juce::String& version)
{
    ZipBuilder builder;

    for (const auto& name : bundleNames)
    {
        const auto bundle = name + ".vst3/Contents/";
        builder.addFile (bundle + "x86_64-win/" + name + ".vst3", PeImageBuilder().build());
        // The version goes into the JSON text unescaped, so it must not contain quotes or
        // backslashes.
        builder.addFile (bundle + "Resources/moduleinfo.json", "{\"Version\": \"" + version + "\"}");
    }

    return builder.writeTo (zip);
}

} // namespace krd::test
