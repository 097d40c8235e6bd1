#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace krd
{

/** Streams a download body into `target` through a ".part" sibling that replaces the target
    only once the whole body is on disk; on every failure the target is left as it was.

    `expectedSize` is the announced length, or -1 when none was given. `progress` (may be
    empty) receives -1 or 0 at the start, fractions up to 0.99 at most every 100 ms while a size
    is known (the latest one also while the transfer stalls, from a thread of the download's
    own), and 1.0 at the end. `shouldAbort` (may be empty) is polled before every read.
*/
juce::Result saveStreamToFile (juce::InputStream& stream,
                               juce::int64 expectedSize,
                               const juce::File& target,
                               std::function<void (double)> progress,
                               std::function<bool()> shouldAbort);

/** Deletes the ".part" files in `folder` that downloads killed before their end left behind,
    known by their names. Only while no download into the folder runs.
*/
void removeUnfinishedDownloads (const juce::File& folder);

} // namespace krd
