#include "bench/support/PairedRuns.h"

#include <gtest/gtest.h>

#include <string>

namespace krd::bench
{
namespace
{

// Each side notes its turn; the times tell the rounds apart.
struct Recorder
{
    std::string turns;
    int failAt = -1;

    Side side (const char* name, char mark, double seconds)
    {
        return { name, [this, mark, seconds]
        {
            turns += mark;
            return (int) turns.size() == failAt ? -1.0 : seconds;
        } };
    }
};

TEST (PairedRuns, NeitherSideAlwaysGoesFirst)
{
    Recorder recorder;
    const auto pairs = runPairs (4, recorder.side ("ours", 'o', 1.0), recorder.side ("theirs", 't', 4.0));

    EXPECT_EQ (recorder.turns, "ottootto");
    ASSERT_EQ (pairs.size(), 4u);

    for (auto& pair : pairs)
        EXPECT_DOUBLE_EQ (pair.ratio(), 0.25);
}

TEST (PairedRuns, AFailureStopsTheRunsAndSaysWhichSideFailed)
{
    const struct { int failAt; const char* message; const char* turns; } cases[] = {
        { 1, "ours failed in round 1\n", "o" },
        { 2, "theirs failed in round 1\n", "ot" },
        { 3, "theirs failed in round 2\n", "ott" },
        { 4, "ours failed in round 2\n", "otto" },
    };

    for (auto& c : cases)
    {
        Recorder recorder;
        recorder.failAt = c.failAt;
        testing::internal::CaptureStderr();
        const auto pairs = runPairs (3, recorder.side ("ours", 'o', 1.0), recorder.side ("theirs", 't', 2.0));

        EXPECT_EQ (testing::internal::GetCapturedStderr(), c.message) << c.failAt;
        EXPECT_EQ (recorder.turns, c.turns) << c.failAt;
        EXPECT_TRUE (pairs.empty()) << c.failAt;
    }
}

TEST (PairedRuns, MediansOfTheRoundsRatiosAndTimes)
{
    const std::vector<TimedPair> pairs { { 1.0, 2.0 }, { 3.0, 1.0 }, { 2.0, 2.0 }, { 8.0, 2.0 } };

    EXPECT_DOUBLE_EQ (medianRatio (pairs), 2.0);   // of 0.5, 3, 1 and 4
    EXPECT_DOUBLE_EQ (medianOurs (pairs), 2.5);
    EXPECT_DOUBLE_EQ (medianTheirs (pairs), 2.0);
    EXPECT_DOUBLE_EQ (median ({}), 0.0);
}

} // namespace
} // namespace krd::bench
