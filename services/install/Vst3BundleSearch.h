#pragma once

#include "services/catalogue/ProductInfo.h"

#include <juce_core/juce_core.h>

namespace krd
{

/** The VST3 base names a package of `entry` must provide: its file names, or the three member
    effects for the effects bundle.
*/
juce::StringArray getBundleNames (const ProductInfo& entry);

/** Collects into `bundles`, in search order, the product's bundles (folders or bare ".vst3"
    files) found anywhere in `extractFolder`, skipping bundles nested in other bundles. Fails when
    a matching bundle's module is not a Windows x64 image, when one plug-in comes twice, or when
    the product's bundles are not all there.
*/
juce::Result findProductBundles (const juce::File& extractFolder,
                                 const ProductInfo& entry,
                                 juce::Array<juce::File>& bundles);

} // namespace krd
