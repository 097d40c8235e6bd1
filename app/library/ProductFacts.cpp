/*
 * Works out what the user may do with a product from its server data, the membership and the
 * sign-in state. workOutProductFacts fills the facts in order of dependence: ownership and club
 * first, then viaClub, offered and forSale, which read them. Missing server properties read as
 * void, which counts as false or empty.
 */
#include "app/library/ProductFacts.h"

#include "services/backend/RequestBody.h"
#include "services/catalogue/ProductSlugs.h"

namespace krd
{

namespace
{
bool isOwned (const juce::var& server)
{
    return (bool) server["owned"];
}

// The first flagship record decides; a list without one counts as not owned.
bool isXProOwned (const std::vector<ProductRecord>& products)
{
    for (const auto& record : products)
        if (record.info.slug == slugs::flagship)
            return isOwned (record.server);

    return false;
}

juce::String releaseNotesOf (const juce::var& server)
{
    const auto notes = server["release_notes"].toString();
    if (notes.isNotEmpty())
        return notes;

    // Without release notes the highlights stand in, one per line, each ending in a newline.
    juce::String highlights;
    if (const auto* items = server["update_highlights"].getArray())
        for (const auto& item : *items)
            highlights << item.toString() << "\n";

    return highlights;
}
} // namespace

bool membershipIncludes (const juce::var& clubState, const juce::String& slug)
{
    if (const auto* included = clubState["products"].getArray())
        for (const auto& element : *included)
            if (element.toString() == slug)
                return true;

    return false;
}

juce::String availableVersionOf (const juce::var& server)
{
    const juce::Identifier platformKey ("current_version_" + platformName());
    // The platform's own version wins whenever its key is present, even if its value is empty; the
    // general version is used only when the key is absent.
    const auto& version = server.hasProperty (platformKey) ? server[platformKey] : server["current_version"];
    return normaliseVersion (version.toString());
}

// The index must lie within products; the whole list is needed because the companion depends on
// the flagship's record.
ProductFacts workOutProductFacts (const std::vector<ProductRecord>& products, size_t index, const AccountView& account)
{
    const auto& record = products[index];
    const auto& info = record.info;
    ProductFacts facts;

    facts.owned = isOwned (record.server);
    // A membership state that is not fresh grants nothing.
    facts.clubIncluded = account.clubFresh && membershipIncludes (account.clubState, info.slug);
    facts.companionEffect = info.slug == slugs::companionEffect;
    facts.xProOwned = facts.companionEffect && isXProOwned (products);
    facts.availableVersion = availableVersionOf (record.server);
    // True only when the membership is the sole ground, so a purchase takes precedence over the
    // club.
    facts.viaClub = facts.clubIncluded && ! facts.owned && ! facts.xProOwned;

    const auto full = info.kind == "full";
    const auto ready = (bool) record.server["installation_ready"];
    // installation_ready holds back just the purchased full products. Signed in, owned and not
    // ready gives false, while a club product is offered without that flag.
    facts.offered = account.signedIn
                    && (info.kind == "free"
                        || (full && facts.owned && ready)
                        || facts.viaClub
                        || (facts.companionEffect && facts.xProOwned));
    // Signed out, a full product stays for sale whatever owned says; the companion is never sold
    // on its own.
    facts.forSale = full && ! facts.companionEffect
                    && ! (account.signedIn && (facts.owned || facts.clubIncluded));

    facts.releaseNotes = releaseNotesOf (record.server);
    facts.status = installStatus (record.installed, facts.availableVersion, facts.companionEffect);
    return facts;
}

} // namespace krd
