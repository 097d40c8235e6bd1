#pragma once

#include <juce_graphics/juce_graphics.h>

namespace krd
{

// The bytes of the embedded resource with this resource name ("products_json", "valdor_png"...),
// setting dataSizeInBytes; null and 0 for a null or unknown name.
const char* getNamedResource (const char* resourceName, int& dataSizeInBytes);

// The embedded image whose source file had exactly this name (e.g. "valdor.png"), decoded once
// and then served from the image cache; an invalid image when there is none.
juce::Image loadEmbeddedImage (const juce::String& fileName);

} // namespace krd
