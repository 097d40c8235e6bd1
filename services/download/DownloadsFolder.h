#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

/** The folder packages are downloaded into, created when missing. A folder that cannot be
    created is not reported here: the download into it fails instead.
*/
juce::File getDownloadsFolder();

/** The file name a package received from the backend may be stored under, or an empty text
    when the name is unacceptable: no folder part, only letters, digits, " ", "-", "." and "_",
    at most 180 characters, and a package extension (.dmg, .pkg, .zip, .exe, .msi).
*/
juce::String sanitiseDownloadName (const juce::String& name);

} // namespace krd
