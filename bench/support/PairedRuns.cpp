/*
 * Runs two timed functions in turn and reduces the rounds to medians. A negative time from either
 * side voids the whole series, so callers test for an empty result before using the medians.
 */
#include "bench/support/PairedRuns.h"

#include <algorithm>

namespace krd::bench
{

std::vector<TimedPair> runPairs (int rounds, const std::function<double()>& ours, const std::function<double()>& theirs)
{
    std::vector<TimedPair> pairs;

    for (int round = 0; round < rounds; ++round)
    {
        TimedPair pair { ours(), 0 };
        // Once ours fails, theirs is not run at all; -1 fills its place and the check below drops
        // the earlier rounds too.
        pair.theirs = pair.ours < 0 ? -1.0 : theirs();

        if (pair.ours < 0 || pair.theirs < 0)
            return {};

        pairs.push_back (pair);
    }

    return pairs;
}

double median (std::vector<double> values)
{
    if (values.empty())
        return 0;

    std::sort (values.begin(), values.end());
    auto middle = values.size() / 2;
    // Five values give index 2; four give the mean of indexes 1 and 2.
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

namespace
{
    template <typename Take>
    double medianOf (const std::vector<TimedPair>& pairs, Take take)
    {
        std::vector<double> values;

        for (auto& pair : pairs)
            values.push_back (take (pair));

        return median (values);
    }
}

// For 1/2, 2/4 and 9/3 this gives 0.5, while the ratio of the medians would be 2/3.
double medianRatio (const std::vector<TimedPair>& pairs)  { return medianOf (pairs, [] (auto& p) { return p.ratio(); }); }
double medianOurs (const std::vector<TimedPair>& pairs)   { return medianOf (pairs, [] (auto& p) { return p.ours; }); }
double medianTheirs (const std::vector<TimedPair>& pairs) { return medianOf (pairs, [] (auto& p) { return p.theirs; }); }

} // namespace krd::bench
