/*
 * Compares slugs with the effects-bundle list and checks the characters a slug may hold.
 */
#include "services/catalogue/ProductSlugs.h"

namespace krd
{

bool isEffectsBundleMember (const juce::String& slug)
{
    for (const auto* member : slugs::effectsBundleMembers)
        if (slug == member)
            return true;

    return false;
}

bool isValidProductSlug (const juce::String& slug)
{
    // Empty text would pass containsOnly, so it is refused separately.
    return slug.isNotEmpty() && slug.containsOnly ("abcdefghijklmnopqrstuvwxyz0123456789_-");
}

} // namespace krd
