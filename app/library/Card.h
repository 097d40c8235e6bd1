#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace krd
{

// One product row of the library pages: a passive view whose owner writes the texts and the image
// and configures the buttons; the card lays the buttons out and paints everything else.
class Card : public juce::Component
{
public:
    Card();
    ~Card() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::String title;
    juce::String installedLine;
    juce::String accountLine;
    juce::String badge;
    juce::String statusText;
    juce::Colour statusColour;
    juce::Image image;

    juce::TextButton primaryButton;
    juce::TextButton installButton { "INSTALAR" };
    juce::TextButton buyButton { "COMPRAR" };
    juce::TextButton demoButton { "DESCARGAR DEMO" };
    juce::TextButton productButton { "VER PRODUCTO" };
    juce::TextButton changesButton { "Ver cambios" };

private:
    void paintImageBox (juce::Graphics& g) const;
    void paintPlaceholder (juce::Graphics& g) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Card)
};

// The two letters of the image placeholder: "FX" for an effect, else the title's first two in upper case.
juce::String cardMonogram (const juce::String& title);

} // namespace krd
