/*
 * Extracts the four-part file version from a PE image by reading the file directly, without
 * loading it as a module. The headers come first, because they supply the section table and the
 * resource address that later lookups depend on. The walk then goes through the resource tree to
 * the version record, whose signature and key are checked before its numbers are formatted. Failed
 * steps pass back an empty optional or false, which ends as an empty string.
 */
#include "platform/PeVersionResource.h"

#include <optional>

namespace krd
{
namespace
{

// Every read is checked against the file's length and against the section that holds it, the
// resource tree is walked to its fixed depth of three, and only headers and a few small records
// are read, so a truncated or hostile file costs little and yields an empty text.

constexpr juce::uint32 maxSections = 96;                  // the Windows loader's own limit
constexpr juce::uint32 resourceTypeVersion = 16;          // RT_VERSION
constexpr juce::uint32 fixedFileInfoSignature = 0xFEEF04BD;
constexpr juce::uint32 subdirectoryFlag = 0x80000000;
constexpr size_t fixedFileInfoSize = 52;
// The key starts at byte 6 and takes 16 two-byte units with its terminator, ending at 38; two
// padding bytes bring the fixed info to 40.
constexpr size_t versionInfoHeaderSize = 40;              // lengths, type, key and padding

// Maps a range of image addresses to file bytes. The range is measured by rawSize, so addresses
// without bytes in the file find no section.
struct Section
{
    juce::uint32 virtualAddress = 0;
    juce::uint32 rawSize = 0;
    juce::uint32 rawOffset = 0;
};

// Does no bounds check: the caller must hold a block of at least offset + 2 bytes.
juce::uint16 readU16 (const juce::MemoryBlock& bytes, size_t offset)
{
    return juce::ByteOrder::littleEndianShort (static_cast<const char*> (bytes.getData()) + offset);
}

juce::uint32 readU32 (const juce::MemoryBlock& bytes, size_t offset)
{
    return juce::ByteOrder::littleEndianInt (static_cast<const char*> (bytes.getData()) + offset);
}

class PeImage
{
public:
    explicit PeImage (const juce::File& file) : stream (file) {}

    // Meant for one call per object, since readHeaders appends to sections and the stream position
    // moves.
    juce::String fileVersion()
    {
        if (! stream.openedOk() || ! readHeaders())
            return {};

        const auto versionInfo = findVersionResource();
        return versionInfo ? formatFixedFileInfo (*versionInfo) : juce::String();
    }

private:
    std::optional<juce::MemoryBlock> readAt (juce::int64 offset, size_t size)
    {
        // The length test comes before the allocation, so a size field larger than the file cannot
        // cause a large allocation. The sum is 64-bit and does not wrap for the 32-bit offsets
        // used here.
        if (offset < 0 || offset + (juce::int64) size > stream.getTotalLength() || ! stream.setPosition (offset))
            return std::nullopt;

        juce::MemoryBlock bytes (size);

        if (size > 0 && stream.read (bytes.getData(), (int) size) != (int) size)
            return std::nullopt;

        return bytes;
    }

    // Translates an image address into a file offset. With a section at address 0x3000 and raw
    // offset 0x800, address 0x3010 is read at 0x810. The whole range must fit in one section; one
    // that crosses its end is refused.
    std::optional<juce::MemoryBlock> readAtAddress (juce::uint32 address, size_t size)
    {
        for (const auto& section : sections)
        {
            const auto start = (juce::int64) section.virtualAddress;
            const auto end = start + section.rawSize;

            if (address >= start && (juce::int64) address + (juce::int64) size <= end)
                return readAt ((juce::int64) section.rawOffset + (address - start), size);
        }

        return std::nullopt;
    }

    bool readHeaders()
    {
        const auto dosHeader = readAt (0, 64);

        if (! dosHeader || readU16 (*dosHeader, 0) != 0x5A4D)   // "MZ"
            return false;

        // Bytes 60 to 63 of the DOS header hold the offset of the PE signature. The 24 bytes read
        // there are the 4-byte signature and the 20-byte file header.
        const juce::int64 peOffset = readU32 (*dosHeader, 60);
        const auto fileHeader = readAt (peOffset, 24);

        if (! fileHeader || readU32 (*fileHeader, 0) != 0x00004550)   // "PE\0\0"
            return false;

        const auto sectionCount = (juce::uint32) readU16 (*fileHeader, 6);
        const auto optionalHeaderSize = (size_t) readU16 (*fileHeader, 20);

        if (sectionCount == 0 || sectionCount > maxSections || ! readResourceDirectory (peOffset + 24, optionalHeaderSize))
            return false;

        // The section table follows the optional header, whose size varies, so its stated size is
        // used to step over it. Each record takes 40 bytes.
        const auto table = readAt (peOffset + 24 + (juce::int64) optionalHeaderSize, sectionCount * 40);

        if (! table)
            return false;

        for (juce::uint32 i = 0; i < sectionCount; ++i)
            sections.push_back ({ readU32 (*table, i * 40 + 12), readU32 (*table, i * 40 + 16), readU32 (*table, i * 40 + 20) });

        return true;
    }

    // Data directory 2 of the optional header, which sits at a different place in PE32 and PE32+.
    bool readResourceDirectory (juce::int64 offset, size_t optionalHeaderSize)
    {
        const auto header = readAt (offset, optionalHeaderSize);

        if (! header || optionalHeaderSize < 2)
            return false;

        const auto magic = readU16 (*header, 0);
        const size_t countOffset = magic == 0x10b ? 92 : magic == 0x20b ? 108 : 0;
        // Skips the 4-byte count and two 8-byte directories: 92 + 4 + 16 = 112 for PE32, 108 + 4 +
        // 16 = 128 for PE32+. The count must be at least 3 for index 2 to exist.
        const size_t resourceEntry = countOffset + 4 + 2 * 8;

        if (countOffset == 0 || resourceEntry + 8 > optionalHeaderSize || readU32 (*header, countOffset) < 3)
            return false;

        resourceAddress = readU32 (*header, resourceEntry);
        return resourceAddress != 0 && readU32 (*header, resourceEntry + 4) != 0;
    }

    // The offset field of the first entry of a resource directory, or of the one with the given id.
    std::optional<juce::uint32> directoryEntry (juce::uint32 directoryOffset, std::optional<juce::uint32> wantedId)
    {
        const auto address = (juce::int64) resourceAddress + directoryOffset;

        // Keeps the address and the 16-byte header within 32 bits, so neither the casts nor the
        // later + 16 can wrap.
        if (address + 16 > 0xFFFFFFFFll)
            return std::nullopt;

        const auto directory = readAtAddress ((juce::uint32) address, 16);

        if (! directory)
            return std::nullopt;

        // Named entries are counted at byte 12 and entries with ids at byte 14. They form one
        // array of 8-byte records, so the sum covers both.
        const auto count = (size_t) readU16 (*directory, 12) + readU16 (*directory, 14);
        const auto entries = readAtAddress ((juce::uint32) address + 16, count * 8);

        if (! entries)
            return std::nullopt;

        for (size_t i = 0; i < count; ++i)
            if (! wantedId || readU32 (*entries, i * 8) == *wantedId)
                return readU32 (*entries, i * 8 + 4);

        return std::nullopt;
    }

    // The top bit marks an entry that leads to another directory, and the rest is its offset from
    // the resource start: 0x80000018 gives 0x18. An empty or data entry gives nothing, which stops
    // the walk.
    std::optional<juce::uint32> subdirectory (std::optional<juce::uint32> entry)
    {
        if (! entry || (*entry & subdirectoryFlag) == 0)
            return std::nullopt;

        return *entry & ~subdirectoryFlag;
    }

    // Type 16, then the first name, then the first language, whose entry must be data.
    std::optional<juce::MemoryBlock> findVersionResource()
    {
        const auto names = subdirectory (directoryEntry (0, resourceTypeVersion));
        const auto languages = names ? subdirectory (directoryEntry (*names, std::nullopt)) : std::nullopt;
        const auto dataEntry = languages ? directoryEntry (*languages, std::nullopt) : std::nullopt;

        if (! dataEntry || (*dataEntry & subdirectoryFlag) != 0)
            return std::nullopt;

        const auto address = (juce::int64) resourceAddress + *dataEntry;
        const auto entry = address + 16 <= 0xFFFFFFFFll ? readAtAddress ((juce::uint32) address, 16) : std::nullopt;

        if (! entry || readU32 (*entry, 4) < versionInfoHeaderSize + fixedFileInfoSize)
            return std::nullopt;

        // Unlike the offsets in the tree, this field is already an image address, so
        // resourceAddress is not added. Only the first 92 bytes are read, however large the
        // resource is.
        return readAtAddress (readU32 (*entry, 0), versionInfoHeaderSize + fixedFileInfoSize);
    }

    static bool hasVersionInfoKey (const juce::MemoryBlock& versionInfo)
    {
        static const char key[] = "VS_VERSION_INFO";

        // The bound includes the terminating zero, so a longer key that merely starts with this
        // text is refused.
        for (size_t i = 0; i < sizeof (key); ++i)
            if (readU16 (versionInfo, 6 + 2 * i) != (juce::uint16) key[i])
                return false;

        return true;
    }

    static juce::String formatFixedFileInfo (const juce::MemoryBlock& versionInfo)
    {
        if (readU16 (versionInfo, 2) < fixedFileInfoSize || ! hasVersionInfoKey (versionInfo)
            || readU32 (versionInfo, versionInfoHeaderSize) != fixedFileInfoSignature)
            return {};

        const auto mostSignificant = readU32 (versionInfo, versionInfoHeaderSize + 8);
        const auto leastSignificant = readU32 (versionInfo, versionInfoHeaderSize + 12);
        return juce::String (mostSignificant >> 16) + "." + juce::String (mostSignificant & 0xFFFF) + "."
             + juce::String (leastSignificant >> 16) + "." + juce::String (leastSignificant & 0xFFFF);
    }

    juce::FileInputStream stream;
    std::vector<Section> sections;
    juce::uint32 resourceAddress = 0;
};

} // namespace

juce::String readPeFileVersion (const juce::File& file)
{
    // Folders and missing paths end here, before a stream is opened.
    if (! file.existsAsFile())
        return {};

    return PeImage (file).fileVersion();
}

} // namespace krd
