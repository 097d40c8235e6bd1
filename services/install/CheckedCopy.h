#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

/** Copies a plug-in bundle, a folder with everything in it or a single file, to `target`,
    checking every read, every write and every close: false unless all of it arrived. The
    framework's copy reports success on a full disk with the last block of a file lost.
*/
bool copyBundleChecked (const juce::File& bundle, const juce::File& target);

} // namespace krd
