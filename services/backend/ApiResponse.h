#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

// The outcome of one backend request. A request succeeded when status is 2xx and error is empty.
struct ApiResponse
{
    int status = 0;     // 0 when no reply was received
    juce::var json;     // the parsed reply object; void when nothing was parsed
    juce::String error; // empty on success
};

} // namespace krd
