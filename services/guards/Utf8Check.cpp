#include "services/guards/Utf8Check.h"

namespace krd
{
namespace
{

bool isContinuation (unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Length of the sequence that starts at lead, with the range its second byte must fall in; zero
// for a byte that cannot start one.
size_t sequenceLength (unsigned char lead, unsigned char& low, unsigned char& high)
{
    low = 0x80;
    high = 0xBF;

    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead == 0xE0) { low = 0xA0; return 3; }               // no overlong forms
    if (lead == 0xED) { high = 0x9F; return 3; }              // no surrogates
    if (lead >= 0xE1 && lead <= 0xEF) return 3;
    if (lead == 0xF0) { low = 0x90; return 4; }
    if (lead == 0xF4) { high = 0x8F; return 4; }              // nothing above U+10FFFF
    if (lead >= 0xF1 && lead <= 0xF3) return 4;
    return 0;
}

} // namespace

bool isWellFormedUtf8 (const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*> (data);

    for (size_t i = 0; i < size;)
    {
        const auto lead = bytes[i];

        if (lead == 0)
            return false;

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        unsigned char low, high;
        const auto length = sequenceLength (lead, low, high);

        if (length == 0 || size - i < length || bytes[i + 1] < low || bytes[i + 1] > high)
            return false;

        for (size_t k = 2; k < length; ++k)
            if (! isContinuation (bytes[i + k]))
                return false;

        i += length;
    }

    return true;
}

} // namespace krd
