#include "bench/support/PairedRuns.h"

#include <algorithm>
#include <cstdio>

namespace krd::bench
{

namespace
{
    bool timeOnce (const Side& side, int round, double& seconds)
    {
        seconds = side.time();

        if (seconds < 0)
            std::fprintf (stderr, "%s failed in round %d\n", side.name, round + 1);

        return seconds >= 0;
    }
}

std::vector<TimedPair> runPairs (int rounds, const Side& ours, const Side& theirs)
{
    std::vector<TimedPair> pairs;

    for (int round = 0; round < rounds; ++round)
    {
        TimedPair pair;
        const auto oursFirst = round % 2 == 0;
        const auto ok = oursFirst ? timeOnce (ours, round, pair.ours) && timeOnce (theirs, round, pair.theirs)
                                  : timeOnce (theirs, round, pair.theirs) && timeOnce (ours, round, pair.ours);

        if (! ok)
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
