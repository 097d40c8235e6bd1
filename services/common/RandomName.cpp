#include "services/common/RandomName.h"

#include <sodium.h>

namespace krd
{

juce::String makeRandomHexName()
{
    // Idempotent and thread-safe. Should it fail, the generator aborts rather than hand out
    // predictable bytes, so there is nothing to recover from here.
    auto initialised = sodium_init();
    juce::ignoreUnused (initialised);

    unsigned char bytes[16];
    randombytes_buf (bytes, sizeof (bytes));

    char hex[sizeof (bytes) * 2 + 1];
    sodium_bin2hex (hex, sizeof (hex), bytes, sizeof (bytes));
    sodium_memzero (bytes, sizeof (bytes));
    return juce::String (hex);
}

} // namespace krd
