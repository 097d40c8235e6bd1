#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

/** True when `module` is a Windows executable image built for 64-bit x86: "MZ", a PE header
    offset inside the file, "PE\0\0" there and the machine field 0x8664 right after it.
*/
bool isWindowsX64Image (const juce::File& module);

} // namespace krd
