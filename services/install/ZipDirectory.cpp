/*
 * Reads the archive from its end: findEndRecord() searches the tail backwards for the end record,
 * which gives the entry count and the directory's offset, and readZipDirectory() then steps from
 * header to header. Numbers are put together from little-endian bytes. Whatever cannot be read
 * ends the walk without an error, so a caller has to compare the number of entries with what it
 * expects.
 */
#include "services/install/ZipDirectory.h"

#include <optional>

namespace krd
{

namespace
{
    constexpr juce::uint32 endRecordSignature = 0x06054b50;
    constexpr juce::uint32 directoryHeaderSignature = 0x02014b50;
    constexpr int endRecordSize = 22;
    constexpr int directoryHeaderSize = 46;
    constexpr juce::int64 endRecordSearchSpan = 1048576;

    struct EndRecord
    {
        juce::int64 directoryOffset = 0;
        int numEntries = 0;
    };

    juce::uint16 readShort (const juce::uint8* bytes) { return (juce::uint16) (bytes[0] | (bytes[1] << 8)); }

    juce::uint32 readInt (const juce::uint8* bytes)
    {
        // The high half is widened before the shift: as a promoted int, 0x8000 shifted by 16 would
        // run into the sign bit.
        return (juce::uint32) readShort (bytes) | ((juce::uint32) readShort (bytes + 2) << 16);
    }

    bool readAt (juce::InputStream& in, juce::int64 position, void* buffer, int size)
    {
        return in.setPosition (position) && in.read (buffer, size) == size;
    }

    bool hasSignatureAt (juce::InputStream& in, juce::int64 position, juce::uint32 signature)
    {
        juce::uint8 bytes[4];
        return readAt (in, position, bytes, sizeof (bytes)) && readInt (bytes) == signature;
    }

    // Some archivers store the directory's offset just past its first signature.
    juce::int64 correctDirectoryOffset (juce::InputStream& in, juce::int64 offset)
    {
        // With a stored offset of 104 and the signature found at 100, the result is 100. When
        // neither place holds it, the offset stays as stored.
        if (offset >= 4 && ! hasSignatureAt (in, offset, directoryHeaderSignature)
            && hasSignatureAt (in, offset - 4, directoryHeaderSignature))
            return offset - 4;

        return offset;
    }

    std::optional<EndRecord> findEndRecord (juce::InputStream& in)
    {
        const auto total = in.getTotalLength();

        if (total < endRecordSize)
            return {};

        // A file shorter than the search span is read from its start; the tail is never longer
        // than 1048598 bytes.
        const auto tailStart = juce::jmax ((juce::int64) 0, total - endRecordSearchSpan - endRecordSize);
        juce::MemoryBlock tail;

        if (! in.setPosition (tailStart) || in.readIntoMemoryBlock (tail, (ssize_t) (total - tailStart)) != (size_t) (total - tailStart))
            return {};

        auto* bytes = static_cast<const juce::uint8*> (tail.getData());

        // Starts at the last place where a full record still fits, so the fields read below lie
        // inside the buffer and the record nearest the end wins.
        for (auto at = (juce::int64) tail.getSize() - endRecordSize; at >= 0; --at)
        {
            if (readInt (bytes + at) != endRecordSignature)
                continue;

            EndRecord record;
            record.numEntries = readShort (bytes + at + 10);
            record.directoryOffset = correctDirectoryOffset (in, (juce::int64) readInt (bytes + at + 16));
            return record;
        }

        return {};
    }
}

std::vector<ZipDirectoryEntry> readZipDirectory (juce::InputStream& archive)
{
    std::vector<ZipDirectoryEntry> entries;
    auto record = findEndRecord (archive);

    if (! record || record->directoryOffset >= archive.getTotalLength())
        return entries;

    // Counts up to the end of the file, end record included, so it bounds the reads rather than
    // giving the directory's exact size.
    const auto directorySize = archive.getTotalLength() - record->directoryOffset;
    juce::int64 position = 0;

    for (int i = 0; i < record->numEntries && position + directoryHeaderSize <= directorySize; ++i)
    {
        juce::uint8 header[directoryHeaderSize];

        if (! readAt (archive, record->directoryOffset + position, header, directoryHeaderSize))
            break;

        const auto nameLength = readShort (header + 28);

        if (position + directoryHeaderSize + nameLength > directorySize)
            break;

        ZipDirectoryEntry entry;
        entry.name.setSize (nameLength);

        // readAt() left the stream at the first byte of the name. A name that comes up short drops
        // its entry.
        if (nameLength > 0 && archive.read (entry.name.getData(), nameLength) != nameLength)
            break;

        entry.crc32 = readInt (header + 16);
        entry.uncompressedSize = (juce::int64) readInt (header + 24);
        entries.push_back (std::move (entry));

        // Bytes 30 and 32 hold the lengths of the extra field and the comment, which follow the
        // name: a name of 8 bytes, 4 extra bytes and no comment move on by 46 + 8 + 4 = 58.
        position += directoryHeaderSize + nameLength + readShort (header + 30) + readShort (header + 32);
    }

    return entries;
}

} // namespace krd
