#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The program's entry into the framework: one interactive main window, or a headless render run.
class CenterApplication : public juce::JUCEApplication
{
public:
    CenterApplication();
    ~CenterApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

    class Window : public juce::DocumentWindow
    {
    public:
        using juce::DocumentWindow::DocumentWindow;

        void closeButtonPressed() override;

    private:
        // Without one, no control's tooltip ever shows (the install buttons explain themselves).
        juce::TooltipWindow tooltipWindow;
    };

private:
    std::unique_ptr<Window> mainWindow;
};
