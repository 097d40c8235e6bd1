#pragma once

#include "services/catalogue/ProductInfo.h"
#include "services/detection/InstalledItem.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace krd
{

// One product of the library: its catalogue data, the server's product object (void when only the
// catalogue knows it) and the installations detected for it.
struct ProductRecord
{
    ProductInfo info;
    juce::var server;
    std::vector<InstalledItem> installed;
};

} // namespace krd
