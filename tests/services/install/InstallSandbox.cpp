/*
 * Sets up the folders of an install test and builds plug-in bundles in them, either as ZIP entries
 * or as files on disk. Both forms take their paths and contents from the same two helpers, so an
 * extracted bundle can be compared with a written one. The version text goes into each file, which
 * makes two versions of a bundle differ throughout.
 */
#include "tests/services/install/InstallSandbox.h"

#include "services/common/RandomName.h"
#include "tests/support/PeImageBuilder.h"

#include <cstdlib>

namespace krd::test
{

namespace
{
    juce::StringArray getBundleFilePaths (const juce::String& name)
    {
        return { "Contents/x86_64-win/" + name + ".vst3",
                 "Contents/Resources/moduleinfo.json",
                 "Contents/Resources/Presets/Default.vstpreset" };
    }

    juce::MemoryBlock getBundleFileContent (const juce::String& path, const juce::String& version,
                                            juce::uint16 machine = machineAmd64)
    {
        // Only the module is a PE image. The other files hold their own path and the version, such
        // as "Contents/Resources/moduleinfo.json 2.0".
        if (path.startsWith ("Contents/x86_64-win/"))
            return makeModule (version, machine);

        auto text = path + " " + version;
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }
}

// The members are initialised in the order the class declares them, so root has to come before the
// paths built from it, and localAppData before the variable that takes its path.
InstallSandbox::InstallSandbox()
    : root (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("krd-install-" + makeRandomHexName())),
      localAppData (root.getChildFile ("LocalAppData")),
      downloads (root.getChildFile ("Downloads")),
      localAppDataVariable ("LOCALAPPDATA", localAppData.getFullPathName())
{
    downloads.createDirectory();
    localAppData.createDirectory();
}

InstallSandbox::~InstallSandbox()
{
    // Runs while LOCALAPPDATA still points into the folder, as the members are destroyed only
    // after this body.
    root.deleteRecursively();
}

juce::File InstallSandbox::getVst3Folder() const
{
    return localAppData.getChildFile ("Programs/Common/VST3");
}

ProductInfo makeProduct (const juce::String& slug, const juce::StringArray& fileNames)
{
    ProductInfo product;
    product.slug = slug;
    product.name = slug;
    product.kind = "full";
    product.fileNames = fileNames;
    return product;
}

juce::MemoryBlock makeModule (const juce::String& version, juce::uint16 machine)
{
    // Machines other than AMD64 get the 32-bit PE32 format.
    auto format = machine == machineAmd64 ? PeImageBuilder::Format::pe32Plus : PeImageBuilder::Format::pe32;
    auto image = PeImageBuilder().withFormat (format).withMachine (machine).build();
    // Appended behind the finished image, so the version changes the file's bytes but not its
    // headers.
    image.append (version.toRawUTF8(), version.getNumBytesAsUTF8());
    return image;
}

void addBundleFolder (ZipBuilder& zip, const juce::String& prefix, const juce::String& name,
                      const juce::String& version, juce::uint16 machine)
{
    // The prefix brings its own slash: "KRD Lumbra/" and "KRD Lumbra" give "KRD Lumbra/KRD
    // Lumbra.vst3/". Without a prefix the bundle sits at the root of the ZIP.
    auto bundle = prefix + name + ".vst3/";
    zip.addFolder (bundle);

    for (auto& path : getBundleFilePaths (name))
        zip.addFile (bundle + path, getBundleFileContent (path, version, machine));
}

void writeBundleFolder (const juce::File& folder, const juce::String& name, const juce::String& version)
{
    auto bundle = folder.getChildFile (name + ".vst3");

    for (auto& path : getBundleFilePaths (name))
    {
        auto file = bundle.getChildFile (path);
        file.getParentDirectory().createDirectory();
        auto content = getBundleFileContent (path, version);
        file.replaceWithData (content.getData(), content.getSize());
    }
}

juce::StringArray describeTree (const juce::File& folder)
{
    juce::StringArray lines;

    // Lists files only, so an empty folder does not show up in the description.
    for (auto& found : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
    {
        juce::MemoryBlock content;
        found.getFile().loadFileAsData (content);
        // Base64 turns the binary modules into text that fits on one line.
        lines.add (found.getFile().getRelativePathFrom (folder) + "=" + content.toBase64Encoding());
    }

    // The order in which a directory is listed is not fixed, so without sorting equal trees could
    // give different lists.
    lines.sort (false);
    return lines;
}

} // namespace krd::test
