/*
 * Follows the PE layout by seeking from the DOS header to the PE header it points to, and answers
 * false at the first read that fails or does not match.
 */
#include "services/install/Vst3ModuleCheck.h"

namespace krd
{

namespace
{
    constexpr juce::int64 dosHeaderSize = 64;
    constexpr int peOffsetPosition = 60;
    constexpr juce::uint16 machineAmd64 = 0x8664;

    bool hasSignatureAt (juce::FileInputStream& in, juce::int64 position, const char* bytes, size_t size)
    {
        char read[4] = {};
        jassert (size <= sizeof (read));

        return in.setPosition (position)
            && in.read (read, (int) size) == (int) size
            && std::memcmp (read, bytes, size) == 0;
    }
}

bool isWindowsX64Image (const juce::File& module)
{
    juce::FileInputStream in (module);

    if (! in.openedOk())
        return false;

    auto length = in.getTotalLength();

    if (length < dosHeaderSize || ! hasSignatureAt (in, 0, "MZ", 2) || ! in.setPosition (peOffsetPosition))
        return false;

    auto peOffset = (juce::int64) (juce::uint32) in.readInt();

    // The 6 bytes are the 4 of the signature and the 2 of the machine field: in a file of 200
    // bytes, 194 is the last offset accepted.
    if (peOffset < dosHeaderSize || peOffset > length - 6)
        return false;

    if (! hasSignatureAt (in, peOffset, "PE\0\0", 4))
        return false;

    // The signature check left the stream just behind its 4 bytes, where the machine field starts.
    return (juce::uint16) in.readShort() == machineAmd64;
}

} // namespace krd
