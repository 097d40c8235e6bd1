/*
 * Checks text against a fixed ASCII set; empty text needs its own test because containsOnly
 * accepts it.
 */
#include "platform/HttpStream.h"

namespace krd
{

bool isHttpToken (const juce::String& text)
{
    return text.isNotEmpty()
        && text.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%&'*+-.^_`|~");
}

} // namespace krd
