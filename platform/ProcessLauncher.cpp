/*
 * Builds one parameter string from switch and path pairs.
 */
#include "platform/ProcessLauncher.h"

namespace krd
{

juce::String joinWindowsParameters (const std::vector<ProcessArgument>& arguments)
{
    juce::StringArray parts;

    // Prefix /LOG= with path C:\a b.txt becomes /LOG="C:\a b.txt"; an empty path adds no quotes.
    for (auto& argument : arguments)
        parts.add (argument.path.isEmpty() ? argument.prefix
                                           : argument.prefix + "\"" + argument.path + "\"");

    return parts.joinIntoString (" ");
}

} // namespace krd
