// The headless render mode end to end ("--render=" of the built program: start, library from the
// embedded catalogue and the detected installations, snapshot, PNG, quit) next to a bare JUCE
// program that starts, snapshots one empty component of the same size to PNG and quits.
#include "bench/support/PairedRuns.h"
#include "tests/support/UniqueTemporaryFolder.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <cstdio>

namespace
{

constexpr int rounds = 15;

double runSeconds (const juce::StringArray& command, const juce::File& png)
{
    png.deleteFile();
    const auto start = std::chrono::steady_clock::now();
    juce::ChildProcess process;

    if (! process.start (command, 0) || ! process.waitForProcessToFinish (60000) || process.getExitCode() != 0)
        return -1.0;

    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    return png.getSize() > 0 ? seconds : -1.0;
}

} // namespace

int main()
{
    const auto folder = krd::test::makeUniqueTemporaryFolder ("krd-render-bench-");
    const auto ours = folder.getChildFile ("render.png");
    const auto bare = folder.getChildFile ("bare.png");

    const auto pairs = krd::bench::runPairs (rounds,
        { "the render mode", [&] { return runSeconds ({ KRD_APP_PATH, "--render=" + ours.getFullPathName() }, ours); } },
        { "the bare snapshot", [&] { return runSeconds ({ KRD_BARE_SNAPSHOT_PATH, bare.getFullPathName() }, bare); } });
    folder.deleteRecursively();

    if (pairs.empty())
    {
        std::fprintf (stderr, "render mode: a run failed (see above which side)\n");
        return 1;
    }

    std::printf ("render mode \"--render=\": %.3f s, bare JUCE snapshot: %.3f s (medians of %d pairs)\n",
                 krd::bench::medianOurs (pairs), krd::bench::medianTheirs (pairs), rounds);
    std::printf ("render mode / bare snapshot: %.2f x (target within 2 x, and under 0.5 s)\n", krd::bench::medianRatio (pairs));
    return 0;
}
