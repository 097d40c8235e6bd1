#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace krd
{

// One entry of a ZIP archive's central directory, as stored there.
struct ZipDirectoryEntry
{
    juce::MemoryBlock name;              // raw bytes, not yet known to be text
    juce::uint32 crc32 = 0;
    juce::int64 uncompressedSize = 0;
};

/** Reads the central directory of a ZIP archive the way juce::ZipFile walks it (the last end
    record, its entry count, one header after the other), keeping what juce::ZipFile does not
    show: each name's raw bytes and each entry's CRC-32. An archive without an end record gives
    no entries; a directory cut short ends where the cut is.
*/
std::vector<ZipDirectoryEntry> readZipDirectory (juce::InputStream& archive);

} // namespace krd
