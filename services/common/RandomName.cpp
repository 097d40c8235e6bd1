#include "services/common/RandomName.h"

#include <sodium.h>

#include <vector>

namespace krd
{

juce::String makeRandomHexName (size_t byteCount)
{
    // Idempotent and thread-safe. Should it fail, the generator aborts rather than hand out
    // predictable bytes, so there is nothing to recover from here.
    auto initialised = sodium_init();
    juce::ignoreUnused (initialised);

    std::vector<unsigned char> bytes (byteCount);
    randombytes_buf (bytes.data(), bytes.size());

    std::vector<char> hex (bytes.size() * 2 + 1);
    sodium_bin2hex (hex.data(), hex.size(), bytes.data(), bytes.size());
    sodium_memzero (bytes.data(), bytes.size());
    return juce::String (hex.data());
}

bool isRandomHexName (const juce::String& text, size_t byteCount)
{
    return (size_t) text.length() == byteCount * 2 && text.containsOnly ("0123456789abcdef");
}

} // namespace krd
