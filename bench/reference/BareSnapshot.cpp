// The reference of the render benchmark: a bare JUCE program that starts, snapshots one empty
// 1160 x 800 component to the PNG file named by its argument, and quits.
#include <juce_gui_basics/juce_gui_basics.h>

class BareSnapshotApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override    { return "Bare snapshot"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override          { return true; }

    void initialise (const juce::String& commandLine) override
    {
        juce::Component component;
        component.setSize (1160, 800);
        const auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);

        juce::FileOutputStream stream (juce::File (commandLine.unquoted()), 16384);
        stream.setPosition (0);
        stream.truncate();
        juce::PNGImageFormat().writeImageToStream (image, stream);
        quit();
    }

    void shutdown() override {}
};

START_JUCE_APPLICATION (BareSnapshotApplication)
