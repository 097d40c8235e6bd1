// Library build benchmark: buildLibrary (the embedded catalogue, every product matched against
// the VST3 folders and the program-files folders) with 2,000 unrelated bundles in the two VST3
// folders and a few of the maker's own, next to the standard tool listing the same folders once
// (find | sort) and to detection listing the folders again for every product.
// Target: a library build in under 50 ms.

#include "app/library/LibraryModel.h"
#include "bench/support/PairedRuns.h"
#include "services/detection/InstallationDetection.h"

#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstdlib>

namespace
{
    constexpr int unrelatedBundles = 2000;
    constexpr int rounds = 21;

    // Returns -1 for failed work, since a real duration cannot be negative; runPairs receives that
    // value in place of a time.
    double secondsOf (const std::function<bool()>& work)
    {
        auto start = juce::Time::getMillisecondCounterHiRes();
        auto ok = work();
        auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        return ok ? seconds : -1.0;
    }

    // Makes a bundle as nested folders with no binary inside. Without a version it gets no
    // moduleinfo.json either, as for the unrelated bundles.
    bool makeBundle (const juce::File& vst3Folder, const juce::String& name, const juce::String& version = {})
    {
        auto bundle = vst3Folder.getChildFile (name + ".vst3");

        auto moduleInfo = bundle.getChildFile ("Contents/Resources/moduleinfo.json");

        if (! bundle.getChildFile ("Contents/x86_64-win").createDirectory())
            return false;

        // create() also makes the Resources folder, which does not exist yet and which writing the
        // text needs.
        return version.isEmpty()
            || (moduleInfo.create().wasOk() && moduleInfo.replaceWithText ("{\"Version\": \"" + version + "\"}"));
    }

    bool makeComputer (const juce::File& work, juce::StringArray& vst3Folders)
    {
        auto common = work.getChildFile ("Common Files/VST3");
        auto user = work.getChildFile ("Local/Programs/Common/VST3");
        vst3Folders = { common.getFullPathName(), user.getFullPathName() };

        // Even numbers go to the common folder and odd ones to the user's, so each holds 1,000
        // unrelated bundles.
        for (int i = 0; i < unrelatedBundles; ++i)
            if (! makeBundle (i % 2 == 0 ? common : user, "Other Maker Plugin " + juce::String (i)))
                return false;

        // These settings change this process and the children it starts later, not the user's
        // session. The paths match the folders above: LOCALAPPDATA is the part before
        // Programs/Common/VST3.
        setenv ("CommonProgramW6432", work.getChildFile ("Common Files").getFullPathName().toRawUTF8(), 1);
        setenv ("LOCALAPPDATA", work.getChildFile ("Local").getFullPathName().toRawUTF8(), 1);
        setenv ("ProgramW6432", work.getChildFile ("Program Files").getFullPathName().toRawUTF8(), 1);
        setenv ("ProgramFiles", work.getChildFile ("Program Files (x86)").getFullPathName().toRawUTF8(), 1);

        // One bundle in the common folder and two in the user's, each with a version, so that both
        // folders have something to find.
        return makeBundle (common, "Kalbrin Pro", "2.1.0") && makeBundle (user, "KRD Valdor", "1.4.2")
            && makeBundle (user, "KRD Rondel", "1.0.0");
    }

    // The count restarts at zero on each call, so after many rounds it holds the last build's
    // total and not a sum over the rounds.
    bool buildOnce (size_t& installations)
    {
        installations = 0;

        for (auto& record : krd::buildLibrary ({}))
            installations += record.installed.size();

        // Finding nothing counts as a failure; otherwise a build that missed the folders would be
        // reported as a very fast one.
        return installations > 0;
    }

    // Loads the catalogue inside the timed work too, then asks for one product at a time instead
    // of building the whole library.
    bool detectEachProductAlone()
    {
        size_t installations = 0;

        for (auto& entry : krd::loadEmbeddedCatalogue())
            installations += krd::detectInstalled (entry).size();

        return installations > 0;
    }

    bool listWithTools (const juce::StringArray& vst3Folders)
    {
        // With sh -c, the arguments after the script become $0 and $1. Quoting them there keeps a
        // path such as "Common Files/VST3" in one piece despite its space.
        juce::StringArray command { "sh", "-c", "find \"$0\" \"$1\" -mindepth 1 -maxdepth 1 -name '*.vst3' | sort >/dev/null" };
        command.addArray (vst3Folders);
        juce::ChildProcess tools;
        // The flags of 0 leave the output uncaptured, so no pipe has to be drained while waiting
        // up to 30 seconds.
        return tools.start (command, 0) && tools.waitForProcessToFinish (30000) && tools.getExitCode() == 0;
    }
}

int main()
{
    // Only picks an unused name; the folder itself appears when the first bundle is made.
    auto work = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("krd-bench-detection-", {}, false);
    juce::StringArray vst3Folders;

    if (! makeComputer (work, vst3Folders))
    {
        std::printf ("could not make the folders\n");
        work.deleteRecursively();
        return 1;
    }

    size_t installations = 0;
    // The first callback is our side of each pair and the second is the tools' side, which is how
    // the medians below are labelled.
    auto pairs = krd::bench::runPairs (rounds,
                                       [&] { return secondsOf ([&] { return buildOnce (installations); }); },
                                       [&] { return secondsOf ([&] { return listWithTools (vst3Folders); }); });
    // These runs come after the pairs and are not paired with anything, so they give a plain
    // median and no ratio.
    std::vector<double> alone;

    for (int round = 0; round < rounds; ++round)
        alone.push_back (secondsOf (detectEachProductAlone));

    // Must wait until the last detection run, as all the timed work reads these folders.
    work.deleteRecursively();

    // An empty list means that a run failed, so there are no medians to print.
    if (pairs.empty())
    {
        std::printf ("a run failed\n");
        return 1;
    }

    std::printf ("library_detection: %d unrelated bundles in two VST3 folders, %zu installations found, median of %d paired rounds\n",
                 unrelatedBundles, installations, rounds);
    std::printf ("  buildLibrary:                   %7.2f ms (target under 50 ms)\n", krd::bench::medianOurs (pairs) * 1000.0);
    std::printf ("  find | sort of both folders:    %7.2f ms\n", krd::bench::medianTheirs (pairs) * 1000.0);
    std::printf ("  ratio:                          %7.2f x the tools' listing\n", krd::bench::medianRatio (pairs));
    std::printf ("  detection per product (listing the folders for each): %7.2f ms\n", krd::bench::median (alone) * 1000.0);
    return 0;
}
