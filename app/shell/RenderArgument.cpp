/*
 * Recognises render parameters by how they start, with case mattering.
 */
#include "app/shell/RenderArgument.h"

namespace krd
{

bool isRenderArgument (const juce::String& firstParameter)
{
    // Order is irrelevant, since a match only answers yes. The last entry has no equals sign, so
    // it also matches alone.
    static const char* const prefixes[] = {
        "--render-updates-club=", "--render-updates-club-offline=", "--render-updates=",
        "--render-updates-offline=", "--render=", "--render-explore=", "--render-free=",
        "--render-club=", "--render-fx-club=", "--render-fx-purchase=", "--render-plus=",
        "--render-settings"
    };

    for (auto* prefix : prefixes)
        if (firstParameter.startsWith (prefix))
            return true;

    return false;
}

bool isExemptFromSingleInstance (const juce::String& firstParameter)
{
    // Tests the stem that all the prefixes above share.
    return firstParameter.startsWith ("--render");
}

} // namespace krd
