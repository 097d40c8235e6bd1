#pragma once

#include "services/backend/ApiResponse.h"

namespace krd
{

// The sentence the user reads for a failed PLUS request, in Spanish or English. Only the status
// and the reply's "code" count; the response's own error text is not shown.
juce::String plusErrorMessage (const ApiResponse& response, bool spanish);

} // namespace krd
