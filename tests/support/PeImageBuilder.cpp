/*
 * Builds a tiny PE DLL in memory, with a single ret instruction as its code and, on request, a
 * version resource. The with... methods store choices and return the builder for chaining; build()
 * turns them into bytes and writeTo() saves those to a file. getLayout() fixes every position
 * first, and the writers then fill in a zeroed image, so any field they do not mention stays zero.
 * Whether a file version was set decides the section count, the image size and the resource
 * directory together, and these have to agree.
 */
#include "tests/support/PeImageBuilder.h"

namespace krd::test
{
namespace
{

// The file consists of blocks of 0x200 bytes: headers at 0, code at 0x200, resources at 0x400. The
// headers fit with little to spare: in the wide format the section table starts at 0x80 + 24 + 240
// = 0x188, and two entries of 40 bytes end at 0x1d8.
constexpr size_t peHeaderOffset = 0x80;
constexpr size_t fileAlignment = 0x200;
constexpr juce::uint32 sectionAlignment = 0x1000;
constexpr size_t codeSectionOffset = 0x200;
constexpr juce::uint32 codeSectionAddress = 0x1000;
constexpr size_t resourceSectionOffset = 0x400;
constexpr juce::uint32 resourceSectionAddress = 0x2000;
// Three directories of 0x18 bytes each come first, which gives 0x48; the data entry takes 16
// bytes, so the version block follows at 0x58.
constexpr size_t versionDataEntryOffset = 0x48;           // within the resource section
constexpr size_t versionInfoOffset = 0x58;
// The sum is 6 bytes of header, 32 of key, 2 of padding and 52 of fixed information.
constexpr size_t versionInfoSize = 92;                    // header, key, padding, VS_FIXEDFILEINFO

// Stores the low 16 bits in little-endian order whatever the host's byte order: 0x20b becomes 0b
// 02. The offset must lie within the image, which does not grow.
void put16 (juce::MemoryBlock& image, size_t offset, juce::uint32 value)
{
    image[offset] = (char) (value & 0xff);
    image[offset + 1] = (char) ((value >> 8) & 0xff);
}

void put32 (juce::MemoryBlock& image, size_t offset, juce::uint32 value)
{
    put16 (image, offset, value & 0xffff);
    put16 (image, offset + 2, value >> 16);
}

void put64 (juce::MemoryBlock& image, size_t offset, juce::uint64 value)
{
    put32 (image, offset, (juce::uint32) (value & 0xffffffff));
    put32 (image, offset + 4, (juce::uint32) (value >> 32));
}

// The name field has 8 bytes and needs no terminator when full, so names must not be longer. The
// raw size is one whole file block, while virtualSize gives the bytes really used.
void putSectionHeader (juce::MemoryBlock& image, size_t offset, const char* name, juce::uint32 virtualSize,
                       juce::uint32 address, size_t rawOffset, juce::uint32 characteristics)
{
    image.copyFrom (name, offset, strlen (name));
    put32 (image, offset + 8, virtualSize);
    put32 (image, offset + 12, address);
    put32 (image, offset + 16, (juce::uint32) fileAlignment);
    put32 (image, offset + 20, (juce::uint32) rawOffset);
    put32 (image, offset + 36, characteristics);
}

// Writes a directory with a single entry: 16 bytes of header plus 8 of entry make the 0x18 by
// which the levels are spaced. The high bit of target marks another directory; without it the
// target is a data entry.
void putResourceDirectory (juce::MemoryBlock& image, size_t offset, juce::uint32 id, juce::uint32 target)
{
    put16 (image, offset + 14, 1);     // no named entries, one id entry
    put32 (image, offset + 16, id);
    put32 (image, offset + 20, target);
}

} // namespace

PeImageBuilder& PeImageBuilder::withFormat (Format newFormat)
{
    format = newFormat;
    return *this;
}

// Independent of the format, so a test can combine any machine value with either header layout.
PeImageBuilder& PeImageBuilder::withMachine (juce::uint16 newMachine)
{
    machine = newMachine;
    return *this;
}

// Setting a version is also what adds the resource section; without this call the image has only
// code.
PeImageBuilder& PeImageBuilder::withFileVersion (int major, int minor, int build, int revision)
{
    fileVersion = std::array<int, 4> { major, minor, build, revision };
    return *this;
}

size_t PeImageBuilder::optionalHeaderSize() const
{
    // Both sizes include 16 data directories of 8 bytes: 96 + 128 and 112 + 128.
    return format == Format::pe32 ? 224 : 240;
}

bool PeImageBuilder::hasResources() const
{
    return fileVersion.has_value();
}

PeImageBuilder::Layout PeImageBuilder::getLayout() const
{
    Layout layout;
    layout.peHeader = peHeaderOffset;
    // Skips the 4-byte signature and the 20-byte file header.
    layout.optionalHeader = peHeaderOffset + 24;
    layout.sectionTable = layout.optionalHeader + optionalHeaderSize();
    layout.imageSize = codeSectionOffset + fileAlignment;

    // Without resources the related fields keep the defaults of Layout and the file ends after the
    // code, at 0x400 instead of 0x600 bytes.
    if (hasResources())
    {
        layout.resourceSection = resourceSectionOffset;
        layout.versionDataEntry = resourceSectionOffset + versionDataEntryOffset;
        layout.versionInfo = resourceSectionOffset + versionInfoOffset;
        layout.versionInfoEnd = layout.versionInfo + versionInfoSize;
        layout.imageSize = resourceSectionOffset + fileAlignment;
    }

    return layout;
}

juce::MemoryBlock PeImageBuilder::build() const
{
    const auto layout = getLayout();
    juce::MemoryBlock image (layout.imageSize, true);
    writeHeaders (image, layout);
    writeOptionalHeader (image, layout);
    writeSectionTable (image, layout);
    image[codeSectionOffset] = (char) 0xc3;    // ret

    if (hasResources())
        writeResources (image, layout);

    return image;
}

bool PeImageBuilder::writeTo (const juce::File& file) const
{
    const auto image = build();
    return file.replaceWithData (image.getData(), image.getSize());
}

void PeImageBuilder::writeHeaders (juce::MemoryBlock& image, const Layout& layout) const
{
    image[0] = 'M';
    image[1] = 'Z';
    // A PE reader finds the header through this field at offset 60 of the DOS header.
    put32 (image, 60, (juce::uint32) layout.peHeader);
    image.copyFrom ("PE\0\0", layout.peHeader, 4);
    put16 (image, layout.peHeader + 4, machine);
    // Must equal the number of entries that writeSectionTable() writes.
    put16 (image, layout.peHeader + 6, hasResources() ? 2 : 1);
    put16 (image, layout.peHeader + 20, (juce::uint32) optionalHeaderSize());

    const juce::uint32 executableDll = 0x2002;
    // The added flag marks a 32-bit machine for PE32 and large address awareness for PE32+.
    put16 (image, layout.peHeader + 22, executableDll | (format == Format::pe32 ? 0x0100 : 0x0020));
}

void PeImageBuilder::writeOptionalHeader (juce::MemoryBlock& image, const Layout& layout) const
{
    const auto at = layout.optionalHeader;
    const bool wide = format == Format::pe32Plus;

    put16 (image, at, wide ? 0x20b : 0x10b);
    image[at + 2] = 14;                                        // linker version
    put32 (image, at + 4, (juce::uint32) fileAlignment);       // size of code
    put32 (image, at + 8, hasResources() ? (juce::uint32) fileAlignment : 0);
    put32 (image, at + 20, codeSectionAddress);

    // PE32+ has an 8-byte image base at offset 24; PE32 keeps another field there, left at zero,
    // and has a 4-byte base at 28. From offset 32 the two layouts agree again up to 72.
    if (wide)
        put64 (image, at + 24, 0x180000000ull);
    else
        put32 (image, at + 28, 0x10000000);

    put32 (image, at + 32, sectionAlignment);
    put32 (image, at + 36, (juce::uint32) fileAlignment);
    put16 (image, at + 40, 6);                                 // operating system version
    put16 (image, at + 48, 6);                                 // subsystem version
    // The end of the last section in memory, in whole pages: 0x2000 + 0x1000 = 0x3000 with
    // resources, 0x2000 without.
    put32 (image, at + 56, (hasResources() ? resourceSectionAddress : codeSectionAddress) + sectionAlignment);
    put32 (image, at + 60, (juce::uint32) codeSectionOffset);  // size of headers
    put16 (image, at + 68, 2);                                 // Windows GUI
    put16 (image, at + 70, wide ? 0x0160 : 0x0140);

    const size_t sizesAt = at + 72;
    const size_t fieldSize = wide ? 8 : 4;
    const juce::uint32 sizes[] = { 0x100000, 0x1000, 0x100000, 0x1000 };   // stack and heap

    // Writes 32 bits even where the field has 64; the values fit, and the upper half is already
    // zero.
    for (size_t i = 0; i < 4; ++i)
        put32 (image, sizesAt + i * fieldSize, sizes[i]);

    // The extra 4 bytes skip the loader flags, so the count lands at offset 92 in PE32 and 108 in
    // PE32+.
    const auto directoryCountAt = sizesAt + 4 * fieldSize + 4;
    put32 (image, directoryCountAt, 16);

    if (hasResources())
    {
        // Steps over the count and the first two directories, exports and imports; resources are
        // the third.
        const auto resourceDirectoryAt = directoryCountAt + 4 + 2 * 8;
        put32 (image, resourceDirectoryAt, resourceSectionAddress);
        put32 (image, resourceDirectoryAt + 4, (juce::uint32) (versionInfoOffset + versionInfoSize));
    }
}

void PeImageBuilder::writeSectionTable (juce::MemoryBlock& image, const Layout& layout) const
{
    // The last value marks the section as readable, executable code; the one for .rsrc means
    // readable initialised data.
    putSectionHeader (image, layout.sectionTable, ".text", 1, codeSectionAddress, codeSectionOffset, 0x60000020);

    if (hasResources())
        putSectionHeader (image, layout.sectionTable + 40, ".rsrc", (juce::uint32) (versionInfoOffset + versionInfoSize),
                          resourceSectionAddress, resourceSectionOffset, 0x40000040);
}

// The three levels of the tree (type 16, name 1, language 0x409), the data entry and the version block.
void PeImageBuilder::writeResources (juce::MemoryBlock& image, const Layout& layout) const
{
    const auto at = layout.resourceSection;
    const juce::uint32 subdirectory = 0x80000000;
    // Offsets inside the tree count from the start of the section: type at 0, name at 0x18,
    // language at 0x30, which leads to the data entry at 0x48.
    putResourceDirectory (image, at, 16, subdirectory | 0x18);
    putResourceDirectory (image, at + 0x18, 1, subdirectory | 0x30);
    putResourceDirectory (image, at + 0x30, 0x409, (juce::uint32) versionDataEntryOffset);

    // Unlike the tree's own offsets, the data entry holds an address relative to the image base:
    // 0x2000 + 0x58 = 0x2058.
    put32 (image, layout.versionDataEntry, resourceSectionAddress + (juce::uint32) versionInfoOffset);
    put32 (image, layout.versionDataEntry + 4, (juce::uint32) versionInfoSize);

    const auto info = layout.versionInfo;
    put16 (image, info, (juce::uint32) versionInfoSize);
    // The length of the fixed information in bytes; the type field after it stays zero, which
    // means binary data.
    put16 (image, info + 2, 52);
    const char key[] = "VS_VERSION_INFO";

    // The size includes the terminating zero, so 16 characters are written as UTF-16 and end at
    // offset 38; the fixed part starts at 40 to be aligned to 4 bytes.
    for (size_t i = 0; i < sizeof (key); ++i)
        put16 (image, info + 6 + 2 * i, (juce::uint32) key[i]);

    const auto& v = *fileVersion;
    const auto mostSignificant = ((juce::uint32) v[0] << 16) | ((juce::uint32) v[1] & 0xffff);
    const auto leastSignificant = ((juce::uint32) v[2] << 16) | ((juce::uint32) v[3] & 0xffff);
    const auto fixed = info + 40;
    put32 (image, fixed, 0xfeef04bd);
    put32 (image, fixed + 4, 0x00010000);
    put32 (image, fixed + 8, mostSignificant);
    put32 (image, fixed + 12, leastSignificant);
    put32 (image, fixed + 16, mostSignificant);                // product version
    put32 (image, fixed + 20, leastSignificant);
    put32 (image, fixed + 24, 0x3f);                           // file flags mask
    put32 (image, fixed + 32, 0x00040004);                     // VOS_NT_WINDOWS32
    put32 (image, fixed + 36, 2);                              // VFT_DLL
}

} // namespace krd::test
