#pragma once

#include "app/library/ProductRecord.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace krd
{

// What the membership page is built from, taken from the window once per build.
struct ClubPageState
{
    int languageIndex = 1;  // of the membership texts
    bool spanish = false;   // the window's own texts
    bool signedIn = false;
    bool busy = false;
    bool fresh = false;     // the membership reply confirms a paid, active membership
    juce::var club;         // the last membership reply; void when none
};

// What the page's buttons do; the window binds them.
struct ClubPageActions
{
    std::function<void()> openAccountPage;
    std::function<void (const juce::String& name, const juce::String& version, const juce::String& notes)> showReleaseNotes;
    std::function<void (int position)> installViaClub;  // a position in the window's products
    std::function<void()> openClubPlus;
};

// One row of the page and its height.
struct ClubRow
{
    std::unique_ptr<juce::Component> card;
    int height = 0;
};

// Heights of the rows, top to bottom.
namespace clubRowHeight
{
constexpr int subscription = 156;
constexpr int plans = 158;
constexpr int includedHeader = 140;
constexpr int plugin = 178;
constexpr int noPlugins = 105;
constexpr int plusTeaser = 140;
}

// The rows of the page: the subscription, the plans, the included plug-ins' header, one row per
// membership plug-in of the catalogue (or one saying there is none), the Club PLUS teaser.
std::vector<ClubRow> makeClubRows (const std::vector<ProductInfo>& catalogue, const std::vector<ProductRecord>& products,
                                   const ClubPageState& state, const ClubPageActions& actions);

// A catalogue product the membership can include: a full product other than the effects bundle.
bool isMembershipPlugin (const ProductInfo& entry);

// The shop's account page, where the subscription is managed.
juce::URL accountPageUrl();

} // namespace krd
