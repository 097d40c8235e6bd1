#pragma once

#include "app/library/ProductRecord.h"

#include <vector>

namespace krd
{

// Merges a "/library" reply (or void) with the embedded catalogue and the installations on this
// computer: the server's products in its order, then the rest of the catalogue in file order.
// Runs detection for every record, so it belongs off the message thread.
std::vector<ProductRecord> buildLibrary (const juce::var& reply);

} // namespace krd
