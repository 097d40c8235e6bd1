#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

// A release of the program named by a verified update manifest.
struct UpdateInfo
{
    juce::String version;       // three or four dot-separated groups of 1 to 4 digits
    juce::String url;           // the installer, on one of the maker's hosts
    juce::String sha256;        // 64 lower-case hex digits
    juce::String filename;      // ends with ".exe"
    juce::int64 sizeBytes = 0;  // 1 to 786432000
};

// The outcome of one update check. The release fields count only when `error` is ok and
// `updateAvailable` is set; after some failures they still hold payload values.
struct UpdateCheckResult
{
    juce::Result error = juce::Result::ok();
    bool updateAvailable = false;
    juce::String version;
    juce::String url;
    juce::String sha256;
    juce::String filename;
    juce::int64 sizeBytes = 0;
};

} // namespace krd
