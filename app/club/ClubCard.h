#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace krd
{

// One row of the membership page (the subscription, the included plug-ins' header, a plug-in, the
// Club PLUS teaser): a passive view whose texts, image and buttons the page sets. Its buttons start
// hidden; the page shows the ones a row needs.
class ClubCard : public juce::Component
{
public:
    ClubCard();

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::String title, status, detail, footnote, badge;
    juce::Colour badgeColour, footnoteColour;
    juce::Image image;

    juce::TextButton actionButton;
    juce::TextButton manageButton;
    juce::TextButton notesButton { "Ver cambios" };

private:
    // Where the texts start and how wide they may run, leaving room for the image and the buttons.
    int textLeft() const;
    int textWidth() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClubCard)
};

} // namespace krd
