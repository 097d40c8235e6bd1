/*
 * Starts the program in one of two ways, chosen by the first command-line parameter: a render run
 * that sets the exit code and quits, or the main window. The window owns the main component, so
 * resetting the window pointer takes down the whole interface. Closing the window goes through the
 * same quit request as one from the system.
 */
#include "app/shell/CenterApplication.h"

#include "app/render/RenderRun.h"
#include "app/shell/RenderArgument.h"
#include "app/window/MainComponent.h"
#include "services/catalogue/BuildSettings.h"

namespace
{
juce::String firstCommandLineParameter()
{
    const auto parameters = juce::JUCEApplicationBase::getCommandLineParameterArray();
    return parameters.isEmpty() ? juce::String() : parameters[0];
}
} // namespace

CenterApplication::CenterApplication() = default;

CenterApplication::~CenterApplication()
{
    // Does nothing after a normal shutdown, which has already released the window.
    mainWindow.reset();
}

const juce::String CenterApplication::getApplicationName()
{
    return "KRD Software Center";
}

const juce::String CenterApplication::getApplicationVersion()
{
    return krd::buildSettings::applicationVersion();
}

// The framework asks this before initialise, so the parameter is read from the command line here
// as well.
bool CenterApplication::moreThanOneInstanceAllowed()
{
    return krd::isExemptFromSingleInstance (firstCommandLineParameter());
}

void CenterApplication::initialise (const juce::String&)
{
    const auto parameter = firstCommandLineParameter();

    // A render run does all its work here and quits before the message loop runs anything else.
    if (krd::isRenderArgument (parameter))
    {
        setApplicationReturnValue (krd::runRenderMode (parameter));
        // quit only asks the message loop to stop; the return keeps the window from being created.
        quit();
        return;
    }

    auto window = std::make_unique<Window> (getInstance()->getApplicationName(),
                                            juce::Colour (0xff07090c),
                                            juce::DocumentWindow::allButtons,
                                            true);
    window->setUsingNativeTitleBar (true);
    // The window takes ownership of the component and deletes it with itself.
    window->setContentOwned (new krd::MainComponent (true), true);
    window->setResizable (true, false);
    window->setResizeLimits (980, 720, 1800, 1200);
    window->centreWithSize (1160, 800);
    window->setVisible (true);
    mainWindow = std::move (window);
}

void CenterApplication::shutdown()
{
    // The window must go while the framework is still running, not later with the application
    // object.
    mainWindow.reset();
}

void CenterApplication::systemRequestedQuit()
{
    juce::JUCEApplicationBase::quit();
}

void CenterApplication::Window::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
