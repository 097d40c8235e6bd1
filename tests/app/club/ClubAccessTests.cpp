/*
 * Checks when a Club membership reply counts as fresh and how its paid-through time is read from
 * JSON. Most cases pass fixed values for both clocks, Unix seconds for the paid period and
 * monotonic milliseconds for the age of the confirmation, so the limits can be hit exactly. The
 * last test uses the live clocks instead and therefore keeps wide margins.
 */
#include "app/club/ClubAccess.h"
#include "platform/MonotonicClock.h"

#include <gtest/gtest.h>

namespace krd
{
namespace
{
constexpr juce::int64 present = 1'800'000'000;     // Unix seconds
constexpr juce::uint64 confirmedAt = 5'000'000;    // monotonic ms

// `available` is a var so that cases can pass text or a number where a bool belongs. The returned
// var takes over the new object through its reference count.
juce::var membership (const juce::var& available, const char* state, juce::int64 paidThrough)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("available", available);
    object->setProperty ("state", state);
    object->setProperty ("paid_through", paidThrough);
    return object;
}

TEST (ClubAccess, FreshOnlyWhenEveryConditionHolds)
{
    struct Case
    {
        const char* label;
        bool signedIn;
        juce::var state;
        juce::uint64 checkedAt;
        juce::uint64 now;
        bool fresh;
    };

    // One second past `present` is the smallest paid period that still counts.
    const auto active = membership (true, "active", present + 1);
    // The refused rows mostly change a single condition of the first one, so a failure points at
    // its rule. An age of 119'999 ms is fresh and 120'000 is not. In "never confirmed" the age
    // would be just 100 ms, so the refusal must come from the stamp 0 itself.
    const Case cases[] = {
        { "active, just confirmed", true, active, confirmedAt, confirmedAt, true },
        { "cancellation pending", true, membership (true, "pending_cancel", present + 1), confirmedAt, confirmedAt + 1000, true },
        { "last millisecond of the confirmation", true, active, confirmedAt, confirmedAt + 119'999, true },
        { "confirmation 120 s old", true, active, confirmedAt, confirmedAt + 120'000, false },
        { "never confirmed", true, active, 0, 100, false },
        { "clock behind the confirmation", true, active, confirmedAt, confirmedAt - 1, false },
        { "signed out", false, active, confirmedAt, confirmedAt, false },
        { "service unavailable", true, membership (false, "active", present + 1), confirmedAt, confirmedAt, false },
        { "available given as text", true, membership ("true", "active", present + 1), confirmedAt, confirmedAt, false },
        { "available given as number", true, membership (1, "active", present + 1), confirmedAt, confirmedAt, false },
        { "expired", true, membership (true, "expired", present + 1), confirmedAt, confirmedAt, false },
        { "suspended", true, membership (true, "suspended", present + 1), confirmedAt, confirmedAt, false },
        { "no subscription", true, membership (true, "", present + 1), confirmedAt, confirmedAt, false },
        { "paid up to this second", true, membership (true, "active", present), confirmedAt, confirmedAt, false },
        { "paid period over", true, membership (true, "active", present - 3600), confirmedAt, confirmedAt, false },
        { "no membership reply", true, juce::var(), confirmedAt, confirmedAt, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isClubAccessFresh (c.signedIn, c.state, c.checkedAt, c.now, present), c.fresh) << c.label;
}

TEST (ClubAccess, MissingPaidThroughIsNotPaid)
{
    auto state = membership (true, "active", present + 1);
    state.getDynamicObject()->removeProperty ("paid_through");

    EXPECT_FALSE (isClubAccessFresh (true, state, confirmedAt, confirmedAt, present));
}

TEST (ClubAccess, PaidThroughIsReadOnlyFromNumbersACountCanHold)
{
    // Numbers are cut towards zero, so 1800000000.9 gives 1800000000, and values beyond an int64
    // give 0 instead of an overflowing cast. Text, bools and arrays give 0 although a var could
    // convert some of them.
    const struct { const char* reply; juce::int64 seconds; } cases[] = {
        { R"({"paid_through": 1800000000})", 1'800'000'000 },
        { R"({"paid_through": 4000000000000})", 4'000'000'000'000 },
        { R"({"paid_through": 1800000000.9})", 1'800'000'000 },
        { R"({"paid_through": -5})", -5 },
        { R"({"paid_through": 1e300})", 0 },
        { R"({"paid_through": -1e300})", 0 },
        { R"({"paid_through": "1800000000"})", 0 },
        { R"({"paid_through": true})", 0 },
        { R"({"paid_through": [1800000000]})", 0 },
        { R"({})", 0 },
        { "null", 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (paidThroughSeconds (juce::JSON::parse (c.reply)), c.seconds) << c.reply;
}

// The present-moment form must read the same clock that stamps the confirmation.
TEST (ClubAccess, ConfirmationStampedNowIsFreshOnTheLiveClocks)
{
    // An hour of margin keeps the paid period from ending while the test runs.
    const auto state = membership (true, "active", juce::Time::currentTimeMillis() / 1000 + 3600);

    EXPECT_TRUE (isClubAccessFresh (true, state, monotonicMilliseconds()));
    // The extra second puts the age clearly past the lifetime instead of on its edge.
    EXPECT_FALSE (isClubAccessFresh (true, state, monotonicMilliseconds() - clubConfirmationLifetime - 1000));
}

} // namespace
} // namespace krd
