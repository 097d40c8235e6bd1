#pragma once

#include "app/settings/SettingsButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace krd
{

/** The settings card over a darkened backdrop covering the whole window: the program's name,
    version and system, the update notice, the self-update progress bar and three buttons. A
    passive view: the main component writes the texts and the buttons' states and receives the
    three callbacks, which are the only way out of the panel.
*/
class SettingsPanel : public juce::Component
{
public:
    SettingsPanel();

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    // The card and the close box for panel bounds of this size.
    static juce::Rectangle<int> cardBounds (int width, int height);
    static juce::Rectangle<int> closeBoxBounds (int width, int height);

    std::function<void()> onClose, onCheckForUpdates, onDownloadAndInstall;
    SettingsButton checkButton, closeButton, downloadButton;
    double progress = 0.0;
    juce::ProgressBar progressBar { progress };
    juce::String appName, appVersion, systemName, notice;
    bool isSpanish = true;

private:
    void close();
    void paintRow (juce::Graphics& g, juce::Rectangle<int>& area, const juce::String& label, const juce::String& value) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsPanel)
};

} // namespace krd
