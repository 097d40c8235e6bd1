// Library build benchmark: buildLibrary (the embedded catalogue, every product matched against
// the VST3 folders and the program-files folders) with 200, 2,000 and 20,000 unrelated bundles,
// each holding its module, in the two VST3 folders and a few of the maker's own, next to one
// process that lists and sorts the same folders (bench/reference/ListBundles.cpp), and to
// detection listing the folders again for every product.
// Target: a library build in under 50 ms.

#include "app/library/LibraryModel.h"
#include "bench/support/PairedRuns.h"
#include "services/detection/InstallationDetection.h"
#include "tests/support/UniqueTemporaryFolder.h"

#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstdlib>

namespace
{
    constexpr int bundleCounts[] = { 200, 2000, 20000 };
    constexpr int makersBundles = 3;
    constexpr int rounds = 21;
    constexpr int roundsAlone = 5;
    constexpr int moduleBytes = 4096;

    // Returns -1 for failed work, since a real duration cannot be negative; runPairs receives that
    // value in place of a time.
    double secondsOf (const std::function<bool()>& work)
    {
        auto start = juce::Time::getMillisecondCounterHiRes();
        auto ok = work();
        auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        return ok ? seconds : -1.0;
    }

    bool makeBundle (const juce::File& vst3Folder, const juce::String& name, const juce::String& version = {})
    {
        auto bundle = vst3Folder.getChildFile (name + ".vst3");
        auto module = bundle.getChildFile ("Contents/x86_64-win/" + name + ".vst3");
        auto moduleInfo = bundle.getChildFile ("Contents/Resources/moduleinfo.json");
        juce::MemoryBlock moduleData ((size_t) moduleBytes, true);

        if (! module.create().wasOk() || ! module.replaceWithData (moduleData.getData(), moduleData.getSize()))
            return false;

        return version.isEmpty()
            || (moduleInfo.create().wasOk() && moduleInfo.replaceWithText ("{\"Version\": \"" + version + "\"}"));
    }

    struct Computer
    {
        juce::File common, user;
        int unrelated = 0;

        bool addUnrelatedUpTo (int count)
        {
            for (; unrelated < count; ++unrelated)
                if (! makeBundle (unrelated % 2 == 0 ? common : user, "Other Maker Plugin " + juce::String (unrelated)))
                    return false;

            return true;
        }
    };

    bool makeComputer (const juce::File& work, Computer& computer)
    {
        computer.common = work.getChildFile ("Common Files/VST3");
        computer.user = work.getChildFile ("Local/Programs/Common/VST3");

        setenv ("CommonProgramW6432", work.getChildFile ("Common Files").getFullPathName().toRawUTF8(), 1);
        setenv ("LOCALAPPDATA", work.getChildFile ("Local").getFullPathName().toRawUTF8(), 1);
        setenv ("ProgramW6432", work.getChildFile ("Program Files").getFullPathName().toRawUTF8(), 1);
        setenv ("ProgramFiles", work.getChildFile ("Program Files (x86)").getFullPathName().toRawUTF8(), 1);

        return makeBundle (computer.common, "Kalbrin Pro", "2.1.0") && makeBundle (computer.user, "KRD Valdor", "1.4.2")
            && makeBundle (computer.user, "KRD Rondel", "1.0.0");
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

    /** The listing process's own report; whole is its time from start to end. */
    struct Listing
    {
        double whole = -1.0, listing = -1.0;
    };

    Listing listInOneProcess (const Computer& computer)
    {
        juce::ChildProcess process;
        auto start = juce::Time::getMillisecondCounterHiRes();

        if (! process.start (juce::StringArray { KRD_LIST_BUNDLES_PATH, computer.common.getFullPathName(),
                                                 computer.user.getFullPathName() }))
            return {};

        auto report = juce::StringArray::fromTokens (process.readAllProcessOutput(), " ", "");
        auto whole = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;

        if (! process.waitForProcessToFinish (30000) || process.getExitCode() != 0 || report.size() != 2
            || report[0].getIntValue() != computer.unrelated + makersBundles)
            return {};

        return { whole, report[1].getDoubleValue() / 1000.0 };
    }

    bool measure (const Computer& computer)
    {
        size_t installations = 0;
        std::vector<double> wholeListing;
        auto pairs = krd::bench::runPairs (rounds,
                                           { "buildLibrary", [&] { return secondsOf ([&] { return buildOnce (installations); }); } },
                                           { "the listing process", [&]
                                             {
                                                 auto listing = listInOneProcess (computer);
                                                 wholeListing.push_back (listing.whole);
                                                 return listing.listing;
                                             } });
        if (pairs.empty())
            return false;

        std::vector<double> alone;

        for (int round = 0; round < roundsAlone; ++round)
            alone.push_back (secondsOf (detectEachProductAlone));

        std::printf ("  %6d bundles: buildLibrary %7.2f ms (target under 50 ms), listing %6.2f ms (whole process %6.2f ms),"
                     " ratio %6.2f x the listing; detection per product %8.2f ms; %zu installations found\n",
                     computer.unrelated, krd::bench::medianOurs (pairs) * 1000.0, krd::bench::medianTheirs (pairs) * 1000.0,
                     krd::bench::median (wholeListing) * 1000.0, krd::bench::medianRatio (pairs),
                     krd::bench::median (alone) * 1000.0, installations);
        std::fflush (stdout);
        return true;
    }
}

int main()
{
    auto work = krd::test::makeUniqueTemporaryFolder ("krd-bench-detection-");
    Computer computer;

    std::printf ("library_detection: unrelated bundles (each with a %d-byte module) in two VST3 folders; buildLibrary"
                 " against one process listing and sorting both folders (its own timer, its start left out);"
                 " median of %d paired rounds, detection per product median of %d\n", moduleBytes, rounds, roundsAlone);
    std::fflush (stdout);

    auto ok = makeComputer (work, computer);

    for (auto count : bundleCounts)
    {
        if (ok && ! computer.addUnrelatedUpTo (count))
            ok = false;

        if (! ok)
        {
            std::fprintf (stderr, "library_detection: could not make the folders\n");
            break;
        }

        if (! measure (computer))
        {
            ok = false;
            break;
        }
    }

    work.deleteRecursively();
    return ok ? 0 : 1;
}
