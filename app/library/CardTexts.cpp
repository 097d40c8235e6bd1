/*
 * Chooses the badge, the lines and the colours of a library card from the product's record and
 * facts. Nothing is stored: each function derives its result from its arguments, so the same input
 * gives the same text. Most choices are ordered tests in which the first match wins, but
 * cardAccountLine works the other way round and lets later rules replace earlier ones. Reordering
 * the tests therefore changes what the card says.
 */
#include "app/library/CardTexts.h"

#include "app/look/LocalText.h"
#include "app/look/Palette.h"
#include "services/catalogue/ProductSlugs.h"

namespace krd
{

namespace
{
// A VST3 item with version 1.2.0 gives "VST3 1.2.0"; an empty version is written out as unknown so
// that the entry is not left with a bare format.
juce::String installationText (const InstalledItem& item, bool spanish)
{
    const auto version = item.version.isNotEmpty() ? item.version
                                                   : localText (spanish, "versión desconocida", "unknown version");
    return item.format + " " + version;
}

juce::String membershipBadge (const ProductFacts& facts)
{
    return facts.clubIncluded ? "CLUB" : "PRO";
}

// Owning the flagship is tested before the membership, so a user who has both reads that the
// companion comes with the purchase.
juce::String companionAccountLine (const ProductFacts& facts, bool spanish)
{
    if (facts.xProOwned)
        return localText (spanish, "Incluido con Nembra X Pro", "Included with Nembra X Pro");

    if (facts.clubIncluded)
        return localText (spanish, "Incluido en Club", "Included in Club");

    return localText (spanish, "Incluido al comprar Nembra X Pro o con Club", "Included with Nembra X Pro purchase or Club");
}

// An empty line gives the note alone, without a leading separator.
juce::String withCompanionNote (const juce::String& line, bool spanish)
{
    const auto note = localText (spanish, "Incluye Nembra FX Pro", "Includes Nembra FX Pro");
    return line.isEmpty() ? note : line + juce::String::fromUTF8 (" · ") + note;
}

// Matches a record that productOfServer could not find in the catalogue: it carries no box image.
// Owning the product, having it in the club or finding it installed is enough to keep the ordinary
// line.
bool isUnknownServerProduct (const ProductRecord& record, const ProductFacts& facts)
{
    return ! facts.companionEffect && record.info.boxImage.isEmpty() && ! facts.owned && ! facts.clubIncluded
           && record.installed.empty();
}
} // namespace

juce::String cardBadge (const ProductRecord& record, const ProductFacts& facts, bool spanish)
{
    const auto& kind = record.info.kind;

    if (kind == "demo")
        return "DEMO";

    if (kind == "free")
        return localText (spanish, "GRATIS", "FREE");

    // Any other kind, including an empty one, gets PRO without a look at the facts.
    if (kind != "full")
        return "PRO";

    // The companion is tested before owned because its badge depends on the flagship's ownership,
    // not on its own.
    if (facts.companionEffect)
        return facts.xProOwned ? "X PRO" : membershipBadge (facts);

    if (facts.owned)
        return localText (spanish, "COMPRA", "OWNED");

    return membershipBadge (facts);
}

juce::String cardInstalledLine (const ProductRecord& record, const ProductFacts& facts, bool spanish)
{
    juce::StringArray entries;
    for (const auto& item : record.installed)
        entries.add (installationText (item, spanish));

    auto line = entries.isEmpty() ? localText (spanish, "Sin instalación detectada", "Not installed")
                                  : entries.joinIntoString (juce::String::fromUTF8 ("   ·   "));

    // With one installation the line reads like "VST3 1.0.0   |   Available 1.1.0"; without a
    // known version the second part is dropped.
    if (facts.availableVersion.isNotEmpty())
        line << "   |   " << localText (spanish, "Disponible ", "Available ") << facts.availableVersion;

    return line;
}

// Each step may overwrite the line, so the last matching rule decides. An owned full product, or a
// signed-out user, starts with an empty line.
juce::String cardAccountLine (const ProductRecord& record, const ProductFacts& facts, bool signedIn, bool spanish)
{
    const auto& info = record.info;
    juce::String line;

    if (info.kind == "full")
    {
        if (signedIn && ! facts.owned)
            line = localText (spanish, "Sin compra asociada", "No associated purchase");
    }
    else
    {
        line = localText (spanish, "Uso gratuito o de evaluación.", "Free or evaluation use.");
    }

    if (facts.clubIncluded && ! facts.owned)
        line = localText (spanish, "Incluido en Club", "Included in Club");

    if (facts.companionEffect)
        line = companionAccountLine (facts, spanish);

    // This adds to the line instead of replacing it, so it has to come after the ownership and
    // club rules.
    if (info.slug == slugs::flagship)
        line = withCompanionNote (line, spanish);

    if (isUnknownServerProduct (record, facts))
        line = localText (spanish, "Producto del servidor · Ficha local pendiente",
                          "Server catalog product · Local profile pending");

    // Last on purpose of order: a free product reads as free even when the club includes it or the
    // catalogue does not know it.
    if (info.kind == "free")
        line = localText (spanish, "Gratuito.", "Free.");

    return line;
}

juce::String cardStatusText (InstallStatus status, bool spanish)
{
    switch (status)
    {
        case statusInstalledVersionUnknown:
            return localText (spanish, "VERSIÓN INSTALADA DESCONOCIDA", "INSTALLED VERSION UNKNOWN");
        case statusAvailableVersionUnknown:
            return localText (spanish, "INSTALADO · VERSIÓN DISPONIBLE SIN CONSULTAR",
                              "INSTALLED · AVAILABLE VERSION NOT RECEIVED");
        case statusUpdateAvailable:
            return localText (spanish, "ACTUALIZACIÓN DISPONIBLE", "UPDATE AVAILABLE");
        case statusUpToDate:
            return localText (spanish, "AL DÍA", "UP TO DATE");
        // Leaves the switch for the shared return below, which also gives every path a result.
        case statusNotInstalled:
            break;
    }

    return localText (spanish, "NO INSTALADO", "NOT INSTALLED");
}

juce::Colour installStatusColour (InstallStatus status, juce::Colour otherwise)
{
    if (status == statusUpdateAvailable)
        return palette::negative;

    if (status == statusUpToDate)
        return palette::positive;

    return otherwise;
}

juce::Colour cardStatusColour (InstallStatus status)
{
    return installStatusColour (status, palette::muted);
}

} // namespace krd
