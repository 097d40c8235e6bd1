#include "app/club/ClubPage.h"

#include "app/club/CalendarDate.h"
#include "app/club/ClubAccess.h"
#include "app/club/ClubCard.h"
#include "app/club/ClubPlans.h"
#include "app/club/ClubTexts.h"
#include "app/library/ProductFacts.h"
#include "app/library/VersionStatus.h"
#include "app/look/LocalText.h"
#include "app/look/Palette.h"
#include "services/catalogue/BuildSettings.h"
#include "services/catalogue/EmbeddedResources.h"
#include "services/catalogue/ProductSlugs.h"

#include <limits>

namespace krd
{

namespace
{
// The membership texts of one build, all in the language it was started in.
struct Texts
{
    // Also handed to formatPrice, so that prices and texts come out in the same language.
    int index;
    juce::String operator() (const char* key) const { return clubText (index, key); }
};

// The button's callback may rebuild the page, which deletes the button with the callback: run a copy.
void onClickRun (juce::Button& button, std::function<void()> action)
{
    button.onClick = [action = std::move (action)]
    {
        // Calling an empty std::function throws, so an action that was left unbound is skipped.
        if (const auto run = action)
            run();
    };
}

juce::String paidThroughDate (const juce::var& club)
{
    const auto seconds = paidThroughSeconds (club);
    return seconds >= 1 ? localCalendarDate (seconds) : juce::String();
}

// Picks the text key by the first match, so the order is the rule. Being signed out outranks
// whatever the reply says, and a fresh membership shows its plan name even when its state is
// "pending_cancel"; subscriptionDetail then tells of the cancellation. The state names below count
// only without that confirmation, and whatever is left reads as no subscription.
const char* subscriptionStatusKey (const ClubPageState& page)
{
    const auto state = page.club["state"].toString();

    if (! page.signedIn)
        return "sign_in";
    if (! (bool) page.club["available"] || state == "unavailable")
        return "unavailable";
    if (page.fresh)
        return page.club["plan"].toString() == "plus" ? "plus_name" : "club_name";
    if (state == "pending_cancel")
        return "pending";
    if (state == "expired")
        return "expired";
    if (state == "suspended")
        return "suspended";
    return "no_sub";
}

juce::String subscriptionDetail (const ClubPageState& page, const Texts& text)
{
    const auto state = page.club["state"].toString();
    const auto date = paidThroughDate (page.club);

    if (page.fresh)
        return text (state == "pending_cancel" ? "cancel_until" : "until").replace ("%s", date);

    // Without a usable date the sentence would have a gap where %s stands, so nothing is shown.
    if (state == "expired" && date.isNotEmpty())
        return text ("expired_on").replace ("%s", date);

    return {};
}

ClubRow subscriptionRow (const ClubPageState& page, const ClubPageActions& actions, const Texts& text)
{
    auto card = std::make_unique<ClubCard>();
    card->title = text ("subscription");
    card->status = text (subscriptionStatusKey (page));
    card->detail = subscriptionDetail (page, text);

    card->manageButton.setButtonText (text ("manage"));
    card->manageButton.setVisible (true);
    card->manageButton.setEnabled (! page.busy);
    onClickRun (card->manageButton, actions.openAccountPage);

    return { std::move (card), clubRowHeight::subscription };
}

// Only a positive whole monthly price in euros with the tax included is shown.
bool isShownPlan (const juce::var& plan)
{
    const auto& price = plan["price_minor"];
    const auto& taxIncluded = plan["tax_included"];

    // The upper limit protects the cast to int in plansRow: 2147483647 passes and 2147483648 is
    // left out. A price sent as 9.99 is a double and is refused too, as amounts are counted in
    // minor units.
    return (price.isInt() || price.isInt64())
           && (juce::int64) price > 0 && (juce::int64) price <= std::numeric_limits<int>::max()
           && plan["currency"].toString() == "EUR"
           && plan["interval"].toString() == "month"
           && taxIncluded.isBool() && (bool) taxIncluded;
}

ClubRow plansRow (const ClubPageState& page, const Texts& text)
{
    auto plans = std::make_unique<ClubPlans>();
    plans->clubName = text ("club_name");
    plans->plusName = text ("plus_name");
    plans->pluginsBody = text ("plugins_body");
    plans->plusExtra = text ("plus_extra");
    plans->priceNote = text ("price_note");
    // Both plans start with the fallback text, so one that is absent from the reply or refused by
    // isShownPlan keeps it while the other shows its price.
    plans->clubPrice = plans->plusPrice = text ("price_unavailable");

    if (const auto* offered = page.club["plans"].getArray())
        for (const auto& plan : *offered)
        {
            if (! isShownPlan (plan))
                continue;

            // A price of 999 gives "€9.99/month · VAT included" in English. The middle dot needs
            // fromUTF8, because juce::String expects a plain literal to be ASCII.
            const auto line = formatPrice ((int) plan["price_minor"], plan["currency"].toString(),
                                           plan["interval"].toString(), text.index)
                              + juce::String::fromUTF8 (" · ") + text ("tax_included");
            const auto name = plan["plan"].toString();

            // When the reply lists a plan twice, the later entry wins. Other plan names have no
            // column and are dropped.
            if (name == "club")
                plans->clubPrice = line;
            else if (name == "plus")
                plans->plusPrice = line;
        }

    return { std::move (plans), clubRowHeight::plans };
}

ClubRow titledRow (const juce::String& title, const juce::String& status, int height)
{
    auto card = std::make_unique<ClubCard>();
    card->title = title;
    card->status = status;
    return { std::move (card), height };
}

// What is installed of a membership plug-in, as its row tells it.
struct PluginInstallations
{
    juce::StringArray versions;  // the known versions, each once, in text order
    bool unknownVersion = false;
    juce::String appVersion;     // the companion effect's stand-alone application, updated apart
    bool installed = false;
};

// Sorts the installations of one product into known versions, unknown versions and the companion's
// application. A product without a record yields the empty result, which reads as not installed.
PluginInstallations surveyInstallations (const juce::String& slug, const ProductRecord* record)
{
    PluginInstallations found;
    if (record == nullptr)
        return found;

    const auto companion = slug == slugs::companionEffect;

    for (const auto& item : record->installed)
    {
        // For the companion effect an "APP" item is kept out of the versions, so an old
        // application does not mark the plug-in as outdated. With several such items the last
        // one's version stays. For other products an "APP" item counts like any format.
        if (companion && item.format == "APP")
            found.appVersion = item.version;
        else if (item.version.isEmpty())
            found.unknownVersion = true;
        else
            found.versions.addIfNotAlreadyThere (item.version);
    }

    // This is text order, which puts 1.10 before 1.9. It serves the display only; isNewerThanAny
    // looks at the versions one by one and needs no order.
    found.versions.sort (true);
    // The companion effect counts as installed only when something besides its application was
    // found. With the application alone its row still offers an installation.
    found.installed = companion ? ! found.versions.isEmpty() || found.unknownVersion : ! record->installed.empty();
    return found;
}

// One outdated copy is enough: with 1.0 and 1.2 installed, an available 1.2 is still an update. An
// empty list gives false, so a plug-in with only unknown versions is not reported as outdated.
bool isNewerThanAny (const juce::String& available, const juce::StringArray& versions)
{
    for (const auto& version : versions)
        if (isVersionNewer (available, version))
            return true;

    return false;
}

// Joins the installed and available parts, for example "Installed 1.0 / 1.2  ·  Available 1.3".
// Each part is left out when there is nothing to tell, and the separator appears only between two
// parts.
juce::String pluginStatus (const PluginInstallations& found, const juce::String& available, const Texts& text)
{
    juce::String status;

    if (found.installed)
        status = text ("version_installed")
                     .replace ("%s", found.versions.isEmpty() ? text ("version_unknown")
                                                              : found.versions.joinIntoString (" / "));

    if (available.isNotEmpty())
    {
        if (found.installed)
            status << juce::String::fromUTF8 ("  ·  ");

        status << text ("version_available").replace ("%s", available);
    }

    return status;
}

// The first matching case sets the badge. An update outranks an unknown version, so a known old
// copy beside an unreadable one still shows the update. The up-to-date badge is reached only when
// no installed version is unknown and an available version was received to compare with.
void setPluginBadge (ClubCard& card, const PluginInstallations& found, bool updateAvailable,
                     const juce::String& available, const ClubPageState& page, const Texts& text)
{
    card.badgeColour = palette::accent;

    if (! found.installed)
        card.badge = text ("version_not_installed");
    else if (updateAvailable)
    {
        card.badge = text ("version_update_available");
        card.badgeColour = palette::negative;
    }
    else if (found.unknownVersion || found.versions.isEmpty())
        card.badge = text ("version_unknown");
    else if (available.isEmpty())
        card.badge = localText (page.spanish, "VERSIÓN DISPONIBLE SIN CONSULTAR", "AVAILABLE VERSION NOT RECEIVED");
    else
    {
        card.badge = text ("version_up_to_date");
        card.badgeColour = palette::positive;
    }
}

// Names the first obstacle to installing. Freshness has to come first, because pluginRow computes
// included as false for a stale reply, and the text would then blame the plan.
juce::String pluginDetail (bool fresh, bool included, bool hasRecord, const Texts& text)
{
    if (! fresh)
        return text ("club_preview_description");
    if (! included)
        return text ("club_not_in_plan");
    if (! hasRecord)
        return text ("club_package_unavailable");
    return {};
}

// Gives a position instead of a pointer, because installViaClub takes one. The first match wins,
// and -1 means the product has no record.
int findProduct (const std::vector<ProductRecord>& products, const juce::String& slug)
{
    for (size_t i = 0; i < products.size(); ++i)
        if (products[i].info.slug == slug)
            return (int) i;

    return -1;
}

ClubRow pluginRow (const ProductInfo& entry, const std::vector<ProductRecord>& products, const ClubPageState& page,
                   const ClubPageActions& actions, const Texts& text)
{
    // Without a fresh confirmation the plan's contents do not count, which keeps the install
    // button disabled on a stale reply.
    const auto included = page.fresh && membershipIncludes (page.club, entry.slug);
    const auto position = findProduct (products, entry.slug);
    // This points into the caller's vector and is used only while the row is built. The callbacks
    // below capture the position and copies of the texts instead, since they run later.
    const auto* record = position >= 0 ? &products[(size_t) position] : nullptr;

    auto card = std::make_unique<ClubCard>();
    card->title = entry.name;
    card->image = loadEmbeddedImage (entry.boxImage);

    const auto available = record != nullptr ? availableVersionOf (record->server) : juce::String();
    const auto found = surveyInstallations (entry.slug, record);
    const auto updateAvailable = found.installed && available.isNotEmpty() && isNewerThanAny (available, found.versions);

    card->status = pluginStatus (found, available, text);
    setPluginBadge (*card, found, updateAvailable, available, page, text);
    card->detail = pluginDetail (page.fresh, included, record != nullptr, text);

    // appVersion is filled for the companion effect alone. The note stands apart from the badge,
    // which judges only the other formats.
    if (found.appVersion.isNotEmpty() && available.isNotEmpty() && isVersionNewer (available, found.appVersion))
    {
        card->footnote = text ("standalone_app_separate").replace ("%s", found.appVersion);
        card->footnoteColour = palette::accent;
    }

    auto& action = card->actionButton;
    action.setButtonText (text (! found.installed ? "install_plugin" : updateAvailable ? "update_plugin" : "reinstall_plugin"));
    action.setVisible (true);
    // The button stays visible when it cannot be used, and the detail text gives the reason unless
    // the page is merely busy.
    action.setEnabled (! page.busy && included && record != nullptr);

    // Without a record there is no position to install and no release notes, so the action stays
    // disabled and the notes button stays hidden.
    if (record != nullptr)
    {
        onClickRun (action, [install = actions.installViaClub, position] { install (position); });

        const auto notes = record->server["release_notes"].toString();
        card->notesButton.setVisible (notes.isNotEmpty());
        card->notesButton.setButtonText (localText (page.spanish, "Ver cambios", "View changes"));
        onClickRun (card->notesButton, [show = actions.showReleaseNotes, name = entry.name, available, notes]
        {
            show (name, available, notes);
        });
    }

    return { std::move (card), clubRowHeight::plugin };
}

// Only names given as texts with something in them: anything else would show a stray separator.
juce::StringArray exclusiveContentNames (const juce::var& club)
{
    juce::StringArray names;

    if (const auto* content = club["exclusive_content"].getArray())
        for (const auto& item : *content)
            if (const auto& name = item["name"]; name.isString() && name.toString().trim().isNotEmpty())
                names.add (name.toString().trim());

    return names;
}

ClubRow plusTeaserRow (const ClubPageState& page, const ClubPageActions& actions, const Texts& text)
{
    const auto plusMember = page.fresh && page.club["plan"].toString() == "plus";
    // The names are read only for a confirmed PLUS member; for others the status says what is
    // needed, even if an old reply still lists content.
    const auto names = plusMember ? exclusiveContentNames (page.club) : juce::StringArray();

    auto card = std::make_unique<ClubCard>();
    card->title = text ("plus_title");
    card->status = ! names.isEmpty() ? names.joinIntoString (juce::String::fromUTF8 (" · "))
                                     : text (plusMember ? "plus_empty" : "plus_need");
    card->footnote = text ("price_note");

    card->actionButton.setButtonText (text ("open_library"));
    card->actionButton.setVisible (plusMember);
    card->actionButton.setEnabled (! page.busy);
    onClickRun (card->actionButton, actions.openClubPlus);

    return { std::move (card), clubRowHeight::plusTeaser };
}
} // namespace

bool isMembershipPlugin (const ProductInfo& entry)
{
    return entry.kind == "full" && entry.slug != slugs::effectsBundle;
}

std::vector<ClubRow> makeClubRows (const std::vector<ProductInfo>& catalogue, const std::vector<ProductRecord>& products,
                                   const ClubPageState& state, const ClubPageActions& actions)
{
    const Texts text { state.languageIndex };
    std::vector<ClubRow> rows;

    rows.push_back (subscriptionRow (state, actions, text));
    rows.push_back (plansRow (state, text));
    rows.push_back (titledRow (text ("included"), text ("plugins_body"), clubRowHeight::includedHeader));

    // Comparing the row count afterwards shows whether any plug-in passed the filter. A catalogue
    // can hold entries and still give no row, so testing it for emptiness would not be enough.
    const auto rowsBeforePlugins = rows.size();
    for (const auto& entry : catalogue)
        if (isMembershipPlugin (entry))
            rows.push_back (pluginRow (entry, products, state, actions, text));

    if (rows.size() == rowsBeforePlugins)
        rows.push_back (titledRow (text ("no_plugins"), {}, clubRowHeight::noPlugins));

    rows.push_back (plusTeaserRow (state, actions, text));
    return rows;
}

juce::URL accountPageUrl()
{
    return juce::URL ("https://" + buildSettings::shopHost() + "/tienda/my-account/");
}

} // namespace krd
