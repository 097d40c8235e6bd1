#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

/** True for a package ticket URL the program may download from: it begins with "https://" in any
    letter case, is well formed, names a host and holds nothing but printable ASCII (a ticket is
    outside input, and a blank or a line break must not reach the request). The one rule for
    every path a ticket comes by.
*/
bool isDownloadTicketUrl (const juce::String& url);

} // namespace krd
