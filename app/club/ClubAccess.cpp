/*
 * Judges whether a stored membership reply still proves a paid membership. The short overload
 * reads both clocks and hands them to the long one, whose answer depends on its arguments alone.
 */
#include "app/club/ClubAccess.h"

#include "platform/MonotonicClock.h"

namespace krd
{

juce::int64 paidThroughSeconds (const juce::var& clubState)
{
    const auto& value = clubState["paid_through"];

    if (value.isInt() || value.isInt64())
        return (juce::int64) value;

    // A double outside the range (or not a number at all) has no conversion to a count.
    constexpr double reach = 9.0e18;
    if (value.isDouble() && (double) value > -reach && (double) value < reach)
        return (juce::int64) (double) value;

    return 0;
}

bool isClubAccessFresh (bool signedIn, const juce::var& clubState, juce::uint64 checkedAt,
                        juce::uint64 nowTicks, juce::int64 nowUnixSeconds)
{
    // The order of these tests matters, as the unsigned subtraction would wrap if checkedAt lay
    // ahead of nowTicks. A reply checked at 1000 still counts at 120999 and no longer at 121000.
    if (! signedIn || checkedAt == 0 || nowTicks < checkedAt || nowTicks - checkedAt >= clubConfirmationLifetime)
        return false;

    // Only a real boolean passes, so a missing field, a 1 or the text "true" is refused.
    const auto& available = clubState["available"];
    if (! available.isBool() || ! (bool) available)
        return false;

    const auto state = clubState["state"].toString();
    if (state != "active" && state != "pending_cancel")
        return false;

    return nowUnixSeconds < paidThroughSeconds (clubState);
}

bool isClubAccessFresh (bool signedIn, const juce::var& clubState, juce::uint64 checkedAt)
{
    return isClubAccessFresh (signedIn, clubState, checkedAt, monotonicMilliseconds(),
                              juce::Time::currentTimeMillis() / 1000);
}

} // namespace krd
