#pragma once

#include "services/update/UpdateCancel.h"
#include "services/update/UpdateInfo.h"

#include <functional>

namespace krd
{

/** Downloads the release's installer into `target`, whose file name must be the release's
    `filename`, through a ".partial" sibling that becomes the target only once its size and
    SHA-256 digest match the signed ones. `progress` (may be empty) receives the fraction after
    every block and 1.0 once the verified file is in place. `cancel` (may be null) stops the
    download from another thread, also in the middle of a stalled read. Blocking.
*/
juce::Result downloadUpdate (const UpdateInfo& info,
                             const juce::File& target,
                             std::function<void (double)> progress,
                             UpdateCancel* cancel,
                             bool allowLocal);

// The size and the SHA-256 digest of `file` against the release.
juce::Result verifyInstallerFile (const UpdateInfo& info, const juce::File& file);

// Verifies `file` once more, holding it from the first byte hashed until it has been started
// with elevation and without arguments.
juce::Result launchVerifiedInstaller (const UpdateInfo& info, const juce::File& file);

} // namespace krd
