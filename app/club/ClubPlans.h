#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace krd
{

// The plans row of the membership page: Club and Club PLUS side by side with their monthly
// prices, and the note that a price proves no subscription. Paints its texts and nothing else.
class ClubPlans : public juce::Component
{
public:
    ClubPlans() = default;

    void paint (juce::Graphics& g) override;

    juce::String clubName, plusName;
    juce::String clubPrice, plusPrice;
    juce::String pluginsBody, plusExtra;
    juce::String priceNote;

private:
    void paintColumn (juce::Graphics& g, int x, int width, bool plus) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClubPlans)
};

} // namespace krd
