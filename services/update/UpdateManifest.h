#pragma once

#include "services/update/UpdateCancel.h"
#include "services/update/UpdateInfo.h"

namespace krd
{

constexpr size_t maxManifestBytes = 131072;
constexpr size_t maxPayloadBytes = 65536;
constexpr juce::int64 maxInstallerBytes = 786432000; // 750 MiB

/** Fetches the signed manifest, verifies it with `publicKeyHex` (64 lower-case hex digits) and
    says whether it names a release newer than `currentVersion`. Blocking; for a worker thread.
    `cancel` (may be null) lets another thread abort the fetch.
*/
UpdateCheckResult checkForUpdate (const juce::String& manifestUrl,
                                  const juce::String& currentVersion,
                                  const juce::String& publicKeyHex,
                                  bool allowLocal,
                                  UpdateCancel* cancel = nullptr);

// The HTTPS GET of a manifest into `destination`, refusing bodies above `maxBytes`.
juce::Result fetchUpdateManifest (const juce::String& url,
                                  juce::MemoryOutputStream& destination,
                                  size_t maxBytes,
                                  bool allowLocal,
                                  UpdateCancel* cancel = nullptr);

// The signature and payload checks of a manifest already in memory.
UpdateCheckResult verifyUpdateManifest (const juce::String& manifestText,
                                        const juce::String& currentVersion,
                                        const juce::String& publicKeyHex,
                                        bool allowLocal);

} // namespace krd
