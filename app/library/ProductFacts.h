#pragma once

#include "app/library/ProductRecord.h"
#include "app/library/VersionStatus.h"

#include <vector>

namespace krd
{

// What the sign-in and the membership say about the account, as a library card needs it.
struct AccountView
{
    bool signedIn = false;
    bool clubFresh = false;     // the membership confirmation holds
    juce::var clubState;        // the last membership reply
};

// What a library card works out about one product before it writes any text.
struct ProductFacts
{
    bool owned = false;
    bool clubIncluded = false;
    bool companionEffect = false;
    bool xProOwned = false;
    bool viaClub = false;
    bool offered = false;
    bool forSale = false;
    juce::String availableVersion;
    juce::String releaseNotes;
    InstallStatus status = statusNotInstalled;
};

// Whether the membership reply's "products" lists this slug.
bool membershipIncludes (const juce::var& clubState, const juce::String& slug);

// The version the server offers for this platform (its own key first), normalised; empty when none.
juce::String availableVersionOf (const juce::var& server);

// The facts of products[index]; the other records matter only for the companion effect.
ProductFacts workOutProductFacts (const std::vector<ProductRecord>& products, size_t index, const AccountView& account);

} // namespace krd
