#include "platform/HttpStream.h"

namespace krd
{

bool isValidHttpMethod (const juce::String& method)
{
    return method.isNotEmpty()
        && method.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%&'*+-.^_`|~");
}

} // namespace krd
