// VST3 installation benchmark: a 200 MiB ZIP (one large module plus a few hundred resource
// files) installed by installPackage, next to the same work done by the standard tools (unzip
// into a sibling folder, cp -r into a staging folder, mv into place, rm -r of the extraction).
// Twice: with a module of real x86-64 machine code (Wine's 64-bit Windows modules, one after the
// other), the headline, and with a module of bytes that do not compress, where Debian's unzip,
// not linked with zlib, is at its slowest. Prints the median times, the median of the paired
// rounds' ratios, and the ratio to unzip + mv alone. Target: at most 1.1 x the tools.

#include "bench/support/PairedRuns.h"
#include "services/install/PackageInstaller.h"
#include "tests/support/UniqueTemporaryFolder.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
    constexpr int rounds = 5;
    constexpr int moduleSize = 199 * 1024 * 1024;
    constexpr int resourceCount = 320;
    constexpr int resourceSize = 32 * 1024;
    const juce::String bundleName ("KRD Lumbra");

    const juce::File windowsModules ("/usr/lib/x86_64-linux-gnu/wine/x86_64-windows");

    bool run (const juce::StringArray& command)
    {
        juce::ChildProcess process;
        const auto ok = process.start (command, 0) && process.waitForProcessToFinish (600000) && process.getExitCode() == 0;

        if (! ok)
            std::fprintf (stderr, "failed: %s\n", command.joinIntoString (" ").toRawUTF8());

        return ok;
    }

    enum class ModuleBytes { realCode, random };

    // Whole modules in name order, the last one cut short; the first one's header is a real PE32+
    // header for the module check.
    bool fillWithRealCode (juce::MemoryBlock& module)
    {
        auto files = windowsModules.findChildFiles (juce::File::findFiles, false, "*.dll");
        std::sort (files.begin(), files.end());
        size_t filled = 0;

        for (auto& file : files)
        {
            juce::MemoryBlock content;

            if (! file.loadFileAsData (content))
                return false;

            const auto count = std::min (content.getSize(), module.getSize() - filled);
            module.copyFrom (content.getData(), (int) filled, count);
            filled += count;

            if (filled == module.getSize())
                return true;
        }

        std::fprintf (stderr, "not enough modules in %s (Wine's)\n", windowsModules.getFullPathName().toRawUTF8());
        return false;
    }

    // Random bytes under a PE32+ header for the module check.
    void fillWithRandomBytes (juce::MemoryBlock& module)
    {
        auto* bytes = static_cast<juce::uint8*> (module.getData());
        juce::Random random (42);

        for (int i = 0; i + 4 <= moduleSize; i += 4)
        {
            auto value = (juce::uint32) random.nextInt();
            std::memcpy (bytes + i, &value, sizeof (value));
        }

        bytes[0] = 'M';
        bytes[1] = 'Z';
        bytes[60] = 0x80;
        bytes[61] = bytes[62] = bytes[63] = 0;
        std::memcpy (bytes + 0x80, "PE\0\0\x64\x86", 6);
    }

    bool makePackage (const juce::File& zip, ModuleBytes kind)
    {
        juce::MemoryBlock module ((size_t) moduleSize, true);

        if (kind == ModuleBytes::random)
            fillWithRandomBytes (module);
        else if (! fillWithRealCode (module))
            return false;

        juce::ZipFile::Builder builder;
        auto root = bundleName + ".vst3/Contents/";
        builder.addEntry (new juce::MemoryInputStream (module, true), kind == ModuleBytes::realCode ? 6 : 1,
                          root + "x86_64-win/" + bundleName + ".vst3", juce::Time::getCurrentTime());

        for (int i = 0; i < resourceCount; ++i)
        {
            juce::MemoryOutputStream text;

            while (text.getDataSize() < (size_t) resourceSize)
                text << "preset " << i << " parameter " << (int) text.getDataSize() << " value 0.5\n";

            builder.addEntry (new juce::MemoryInputStream (text.getMemoryBlock(), true), 6,
                              root + "Resources/Presets/Preset " + juce::String (i) + ".vstpreset", juce::Time::getCurrentTime());
        }

        juce::FileOutputStream out (zip);
        return out.openedOk() && builder.writeToStream (out, nullptr) && out.getStatus().wasOk();
    }

    double timeOurs (const juce::File& zip, const juce::File& localAppData)
    {
        localAppData.deleteRecursively();
        setenv ("LOCALAPPDATA", localAppData.getFullPathName().toRawUTF8(), 1);

        krd::ProductInfo product;
        product.slug = "tolvak-krd-lumbra";
        product.fileNames = { bundleName };
        krd::InstallOutcome outcome;

        auto start = juce::Time::getMillisecondCounterHiRes();
        auto result = krd::installPackage (zip, product, outcome, {});
        auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;

        if (result.failed())
        {
            std::fprintf (stderr, "installPackage failed: %s\n", result.getErrorMessage().toRawUTF8());
            return -1.0;
        }

        return seconds;
    }

    // The same steps with the standard tools; without the copy, unzip and mv alone.
    double timeTools (const juce::File& zip, const juce::File& localAppData, bool copyThroughStaging)
    {
        localAppData.deleteRecursively();
        auto vst3 = localAppData.getChildFile ("Programs/Common/VST3");
        auto staging = vst3.getChildFile (".stage");
        auto extracted = zip.getSiblingFile ("extracted");
        staging.createDirectory();
        auto bundle = bundleName + ".vst3";
        auto moved = copyThroughStaging ? staging.getChildFile (bundle) : extracted.getChildFile (bundle);

        auto start = juce::Time::getMillisecondCounterHiRes();
        auto ok = run ({ "unzip", "-q", "-o", zip.getFullPathName(), "-d", extracted.getFullPathName() })
               && (! copyThroughStaging
                   || run ({ "cp", "-r", extracted.getChildFile (bundle).getFullPathName(), staging.getFullPathName() }))
               && run ({ "mv", moved.getFullPathName(), vst3.getChildFile (bundle).getFullPathName() })
               && run ({ "rm", "-r", extracted.getFullPathName(), staging.getFullPathName() });
        auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        return ok ? seconds : -1.0;
    }

    // The archive's size against the bytes it holds; the module is nearly all of them.
    double keptPercent (const juce::File& zip)
    {
        juce::ZipFile archive (zip);
        double content = 0;

        for (int i = 0; i < archive.getNumEntries(); ++i)
            content += (double) archive.getEntry (i)->uncompressedSize;

        return 100.0 * (double) zip.getSize() / content;
    }

    // The median of the rounds' ratios against unzip + cp + mv, negative when a run failed.
    double benchmark (const juce::File& work, ModuleBytes kind, const char* title)
    {
        auto zip = work.getChildFile ("Downloads/KRD-Lumbra.zip");
        zip.getParentDirectory().createDirectory();

        if (! makePackage (zip, kind))
        {
            std::fprintf (stderr, "vst3_install, %s: could not write the package\n", title);
            return -1.0;
        }

        const auto localAppData = work.getChildFile ("LocalAppData");
        std::vector<double> unzipAndMove;
        auto pairs = krd::bench::runPairs (rounds,
                                           { "installPackage", [&] { return timeOurs (zip, localAppData); } },
                                           { "the standard tools", [&]
                                             {
                                                 auto tools = timeTools (zip, localAppData, true);
                                                 unzipAndMove.push_back (timeTools (zip, localAppData, false));
                                                 return unzipAndMove.back() < 0 ? -1.0 : tools;
                                             } });
        const auto kept = keptPercent (zip);
        const auto packageMiB = (double) zip.getSize() / 1048576.0;
        zip.deleteFile();

        if (pairs.empty())
        {
            std::fprintf (stderr, "vst3_install, %s: a run failed (see above which side)\n", title);
            return -1.0;
        }

        std::printf ("vst3_install, %s: package %.1f MiB, %d entries, %.0f %% of the bytes it holds\n",
                     title, packageMiB, resourceCount + 1, kept);
        std::printf ("  installPackage %.3f s, unzip + cp -r + mv %.3f s, unzip + mv %.3f s (medians of %d paired rounds)\n",
                     krd::bench::medianOurs (pairs), krd::bench::medianTheirs (pairs), krd::bench::median (unzipAndMove), rounds);
        std::printf ("  ratio %.2f x the same steps (median of the rounds' ratios; target at most 1.10 x), %.2f x unzip + mv alone\n",
                     krd::bench::medianRatio (pairs), krd::bench::medianOurs (pairs) / krd::bench::median (unzipAndMove));
        std::fflush (stdout);
        return krd::bench::medianRatio (pairs);
    }
}

int main()
{
    const auto work = krd::test::makeUniqueTemporaryFolder ("krd-bench-vst3-");
    const auto realCode = benchmark (work, ModuleBytes::realCode, "module of real x86-64 code");
    const auto random = benchmark (work, ModuleBytes::random, "module of random bytes (unzip at its slowest)");
    work.deleteRecursively();

    if (realCode < 0 || random < 0)
        return 1;

    std::printf ("  headline: %.2f x unzip + cp -r + mv with a module of real code (target at most 1.10 x)\n", realCode);
    return 0;
}
