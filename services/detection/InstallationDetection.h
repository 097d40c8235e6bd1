#pragma once

#include "services/catalogue/ProductInfo.h"
#include "services/detection/InstalledItem.h"

#include <vector>

namespace krd
{

// Looks afresh for the installations of one product: VST3 bundles in the common and per-user VST3
// folders, then executables under the program-files folders. Reads the file system only.
std::vector<InstalledItem> detectInstalled (const ProductInfo& product);

} // namespace krd
