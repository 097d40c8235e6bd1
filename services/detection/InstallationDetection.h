#pragma once

#include "services/catalogue/ProductInfo.h"
#include "services/detection/InstallationFolders.h"
#include "services/detection/InstalledItem.h"

#include <vector>

namespace krd
{

// Looks afresh for the installations of one product: VST3 bundles in the common and per-user VST3
// folders, then executables under the program-files folders. Reads the file system only.
std::vector<InstalledItem> detectInstalled (const ProductInfo& product);

// The same against folders listed beforehand, so that many products cost one listing.
std::vector<InstalledItem> detectInstalled (const ProductInfo& product, const InstallationFolders& listing);

} // namespace krd
