#include "app/club/ClubAccess.h"

#include "platform/MonotonicClock.h"

namespace krd
{

bool isClubAccessFresh (bool signedIn, const juce::var& clubState, juce::uint64 checkedAt,
                        juce::uint64 nowTicks, juce::int64 nowUnixSeconds)
{
    if (! signedIn || checkedAt == 0 || nowTicks < checkedAt || nowTicks - checkedAt >= clubConfirmationLifetime)
        return false;

    const auto& available = clubState["available"];
    if (! available.isBool() || ! (bool) available)
        return false;

    const auto state = clubState["state"].toString();
    if (state != "active" && state != "pending_cancel")
        return false;

    return nowUnixSeconds < (juce::int64) clubState["paid_through"];
}

bool isClubAccessFresh (bool signedIn, const juce::var& clubState, juce::uint64 checkedAt)
{
    return isClubAccessFresh (signedIn, clubState, checkedAt, monotonicMilliseconds(),
                              juce::Time::currentTimeMillis() / 1000);
}

} // namespace krd
