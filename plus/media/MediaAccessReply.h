#pragma once

#include "plus/media/MediaAccess.h"

namespace krd
{

// Reads an access reply of the backend into `access`, which is emptied first so that a refused
// reply never leaves an older grant behind. `nowSeconds` is the local Unix time: a grant must
// end after it and at most 150 seconds later.
juce::Result parseMediaAccess (const juce::var& reply, MediaAccess& access, juce::int64 nowSeconds);

// Whether a text is a media token: 64 lower-case hex digits.
bool isMediaToken (const juce::String& text);

} // namespace krd
