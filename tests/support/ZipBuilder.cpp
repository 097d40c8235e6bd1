/*
 * Builds a ZIP archive in memory and writes it out in one go. The add methods append entries, and
 * the with... methods and deflated() then alter the last one, so they must follow an add. Nothing
 * is checked for consistency, which lets an entry carry a size or name that contradicts its
 * content. writeTo() changes no entry, so a builder can be written repeatedly or extended
 * afterwards.
 */
#include "tests/support/ZipBuilder.h"

namespace krd::test
{

namespace
{
    constexpr juce::uint32 regularFileMode = 0100644;
    constexpr juce::uint32 folderMode = 040755;
    constexpr juce::uint32 symbolicLinkMode = 0120777;
    constexpr juce::uint32 msDosFolderFlag = 0x10;
    constexpr juce::uint16 utf8NamesFlag = 0x0800;
    constexpr juce::uint16 versionNeeded = 20;
    // The high byte 3 names Unix as the maker, which tells readers to look for a file mode in the
    // upper half of the external attributes.
    constexpr juce::uint16 madeByUnix = (3 << 8) | 20;

    // Bitwise CRC-32 in the reflected form ZIP uses. Subtracting the lowest bit from zero gives a
    // mask of all ones or all zeros, so the polynomial is applied only when that bit was set.
    juce::uint32 crc32 (const juce::MemoryBlock& data)
    {
        juce::uint32 crc = 0xffffffffu;

        for (size_t i = 0; i < data.getSize(); ++i)
        {
            crc ^= (juce::uint8) data[i];

            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }

        return ~crc;
    }

    juce::MemoryBlock toBytes (const juce::String& text)
    {
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }

    // Raw deflate data, without zlib or gzip header, is what ZIP method 8 holds. The inner scope
    // matters: destroying the compressor flushes its last block, so reading the stream earlier
    // would give truncated data.
    juce::MemoryBlock deflate (const juce::MemoryBlock& data)
    {
        juce::MemoryOutputStream compressed;

        {
            juce::GZIPCompressorOutputStream deflater (compressed, 9, juce::GZIPCompressorOutputStream::windowBitsRaw);
            deflater.write (data.getData(), data.getSize());
        }

        return compressed.getMemoryBlock();
    }

    // JUCE's stream writes these little-endian, the byte order ZIP prescribes.
    void writeShort (juce::MemoryOutputStream& out, int value) { out.writeShort ((short) value); }
    void writeInt (juce::MemoryOutputStream& out, juce::uint32 value) { out.writeInt ((int) value); }
}

// Data and stored bytes start out equal, so an entry is uncompressed until deflated() is called.
// The mode goes into the upper 16 bits of the attributes: 0100644 is 0x81A4 and becomes
// 0x81A40000.
ZipBuilder& ZipBuilder::add (const juce::String& name, const juce::MemoryBlock& data, juce::uint32 unixMode)
{
    // Copy-constructed: MemoryBlock's copy assignment of an empty block is a memcpy from null.
    entries.push_back ({ toBytes (name), data, data, (juce::uint32) data.getSize(), unixMode << 16, false });
    return *this;
}

ZipBuilder& ZipBuilder::addFile (const juce::String& name, const juce::MemoryBlock& content)
{
    return add (name, content, regularFileMode);
}

ZipBuilder& ZipBuilder::addFile (const juce::String& name, const juce::String& content)
{
    return addFile (name, toBytes (content));
}

// The name is taken as given: no trailing slash is added, so the caller supplies one if the reader
// expects it.
ZipBuilder& ZipBuilder::addFolder (const juce::String& name)
{
    add (name, {}, folderMode);
    entries.back().externalAttributes |= msDosFolderFlag;
    return *this;
}

// The link's target is the entry's content, as Unix archivers store it.
ZipBuilder& ZipBuilder::addSymbolicLink (const juce::String& name, const juce::String& target)
{
    return add (name, toBytes (target), symbolicLinkMode);
}

ZipBuilder& ZipBuilder::withDeclaredSize (juce::uint32 size)
{
    jassert (! entries.empty());
    entries.back().declaredSize = size;
    return *this;
}

// The UTF-8 flag is still written for such an entry, even when the bytes are not valid UTF-8.
ZipBuilder& ZipBuilder::withRawName (const juce::MemoryBlock& name)
{
    jassert (! entries.empty());
    // JUCE's copy assignment of an empty block is a memcpy from null; construction is not.
    entries.back().name = juce::MemoryBlock (name);
    return *this;
}

// Compresses the original data, so a second call does no harm, and leaves the declared size alone,
// so the order relative to withDeclaredSize() does not matter.
ZipBuilder& ZipBuilder::deflated()
{
    jassert (! entries.empty());
    entries.back().stored = deflate (entries.back().data);
    entries.back().isDeflated = true;
    return *this;
}

bool ZipBuilder::writeTo (const juce::File& zip) const
{
    juce::MemoryOutputStream archive, directory;

    for (auto& entry : entries)
    {
        // Taken before the local header is written, because the directory record must point at
        // that header's first byte.
        auto offset = (juce::uint32) archive.getPosition();
        // The checksum covers the uncompressed data, even for a deflated entry or one with a false
        // declared size.
        auto crc = crc32 (entry.data);
        auto nameBytes = (int) entry.name.getSize();
        auto storedSize = (juce::uint32) entry.stored.getSize();
        auto method = entry.isDeflated ? 8 : 0;

        writeInt (archive, 0x04034b50);
        writeShort (archive, versionNeeded);
        writeShort (archive, utf8NamesFlag);
        writeShort (archive, method);
        writeShort (archive, 0);                 // time
        writeShort (archive, 0x21);              // date: 1 January 1980
        writeInt (archive, crc);
        writeInt (archive, storedSize);
        writeInt (archive, entry.declaredSize);
        writeShort (archive, nameBytes);
        writeShort (archive, 0);
        archive.write (entry.name.getData(), entry.name.getSize());
        archive.write (entry.stored.getData(), entry.stored.getSize());

        writeInt (directory, 0x02014b50);
        writeShort (directory, madeByUnix);
        writeShort (directory, versionNeeded);
        writeShort (directory, utf8NamesFlag);
        writeShort (directory, method);
        writeShort (directory, 0);
        writeShort (directory, 0x21);
        writeInt (directory, crc);
        writeInt (directory, storedSize);
        writeInt (directory, entry.declaredSize);
        writeShort (directory, nameBytes);
        writeShort (directory, 0);               // extra field
        writeShort (directory, 0);               // comment
        writeShort (directory, 0);               // disk
        writeShort (directory, 0);               // internal attributes
        writeInt (directory, entry.externalAttributes);
        writeInt (directory, offset);
        directory.write (entry.name.getData(), entry.name.getSize());
    }

    // With one stored entry "a.txt" of 3 bytes, the local part takes 30 + 5 + 3 bytes, so the
    // directory starts at 38 and is 46 + 5 = 51 bytes long.
    auto directoryOffset = (juce::uint32) archive.getPosition();
    auto directorySize = (juce::uint32) directory.getDataSize();
    archive.write (directory.getData(), directory.getDataSize());

    writeInt (archive, 0x06054b50);
    writeShort (archive, 0);
    writeShort (archive, 0);
    writeShort (archive, (int) entries.size());
    writeShort (archive, (int) entries.size());
    writeInt (archive, directorySize);
    writeInt (archive, directoryOffset);
    writeShort (archive, 0);

    return zip.replaceWithData (archive.getData(), archive.getDataSize());
}

} // namespace krd::test
