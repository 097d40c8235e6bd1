#pragma once

#include "plus/catalogue/PlusVideo.h"

#include <vector>

namespace krd
{

// Reads the video catalogue reply of the backend into `videos`, in reply order. One field that
// breaks a rule refuses the whole reply; the list is then to be discarded.
juce::Result parsePlusCatalogue (const juce::var& reply, std::vector<PlusVideo>& videos);

} // namespace krd
