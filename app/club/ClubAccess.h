#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

// How long a membership reply counts as a confirmation, in monotonic milliseconds.
constexpr juce::uint64 clubConfirmationLifetime = 120000;

// The end of the paid period ("paid_through", Unix seconds) of a membership reply; 0 when it holds
// no number, or one beyond the reach of a 64-bit count.
juce::int64 paidThroughSeconds (const juce::var& clubState);

// Whether the stored membership state confirms a paid, active membership: signed in, confirmed
// (checkedAt, on the monotonic clock, above 0) less than the lifetime ago, available, active or
// cancellation pending, and paid beyond the present.
bool isClubAccessFresh (bool signedIn, const juce::var& clubState, juce::uint64 checkedAt,
                        juce::uint64 nowTicks, juce::int64 nowUnixSeconds);

// The same, judged against the present moment of both clocks.
bool isClubAccessFresh (bool signedIn, const juce::var& clubState, juce::uint64 checkedAt);

} // namespace krd
