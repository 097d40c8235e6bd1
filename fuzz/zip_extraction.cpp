// Extraction of an arbitrary archive into a scratch folder: whatever the archive holds, nothing is
// written outside the extraction folder (the home folder included, which "~" names to JUCE) and
// no link is created; a refused archive leaves nothing behind.
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/ScratchFolder.h"
#include "services/install/ZipExtraction.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

using krd::fuzz::require;

namespace
{
    struct Sandbox
    {
        Sandbox()
        {
            require (home.createDirectory().wasOk() && archives.createDirectory().wasOk(), "the sandbox can be made");
            setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        }

        krd::fuzz::ScratchFolder scratch;
        juce::File home { scratch.getFolder().getChildFile ("home") };
        juce::File archives { scratch.getFolder().getChildFile ("archives") };
        juce::File zip { archives.getChildFile ("package.zip") };
    };

    bool isInside (const std::filesystem::path& path, const std::filesystem::path& folder)
    {
        const auto relative = path.lexically_relative (folder);
        return ! relative.empty() && *relative.begin() != "..";
    }

    // Every entry of the scratch folder but the archive itself, the two folders and the mark beside
    // an extraction (which says it is still the installation's own) lies inside `extracted`, and
    // none is a link.
    void checkScratchFolder (const Sandbox& sandbox, const juce::File& extracted)
    {
        namespace fs = std::filesystem;
        const fs::path root (sandbox.scratch.getFolder().getFullPathName().toStdString());
        const fs::path inside (extracted.getFullPathName().toStdString());
        const auto mark = extracted != juce::File() ? fs::path (inside.string() + ".unfinished") : fs::path();
        const fs::path expected[] { root / "home", root / "archives", root / "archives" / "package.zip", mark };

        for (const auto& entry : fs::recursive_directory_iterator (root))
        {
            require (! entry.is_symlink(), "extraction creates no link");

            if (std::find (std::begin (expected), std::end (expected), entry.path()) == std::end (expected))
                require (extracted != juce::File() && (entry.path() == inside || isInside (entry.path(), inside)),
                         "extraction writes only inside its folder");
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static Sandbox sandbox;
    require (sandbox.zip.replaceWithData (data, size) || size == 0, "the archive can be written");

    juce::File extracted;
    const auto result = krd::extractInstallerZip (sandbox.zip, extracted);

    checkScratchFolder (sandbox, result.wasOk() ? extracted : juce::File());

    if (result.wasOk())
        krd::deleteExtraction (extracted);

    return 0;
}
