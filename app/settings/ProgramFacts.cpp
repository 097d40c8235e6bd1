/*
 * Reads the program's name and version from the running application object and falls back to
 * built-in values when there is none or it returns an empty text. The system name comes from the
 * operating system's type flags.
 */
#include "app/settings/ProgramFacts.h"

#include "services/catalogue/BuildSettings.h"

#include <juce_events/juce_events.h>

namespace krd
{

juce::String applicationName()
{
    auto* application = juce::JUCEApplicationBase::getInstance();
    const auto name = application != nullptr ? application->getApplicationName() : juce::String();
    return name.isNotEmpty() ? name : juce::String ("KRD Software Center");
}

juce::String applicationVersion()
{
    auto* application = juce::JUCEApplicationBase::getInstance();
    const auto version = application != nullptr ? application->getApplicationVersion() : juce::String();
    return version.isNotEmpty() ? version : buildSettings::applicationVersion();
}

juce::String systemName()
{
    const auto type = juce::SystemStats::getOperatingSystemType();

    // The type joins a family bit with a version, so the family is tested with a mask, not by
    // equality.
    if ((type & juce::SystemStats::Windows) != 0)
        return "Windows";

    if ((type & juce::SystemStats::MacOSX) != 0)
        return "macOS";

    return "Linux";
}

} // namespace krd
