#pragma once

#include "services/backend/ApiResponse.h"

namespace krd
{

// Reads the whole body of a backend reply to `path` with the given status: the JSON object it
// holds (through the JSON guard) and, when the reply failed or cannot be used, its error text
// (the server's "message", the status, not JSON, or an invalid catalogue for "/library").
ApiResponse readApiReply (int status, const juce::MemoryBlock& body, const juce::String& path);

} // namespace krd
