#pragma once

#include <functional>
#include <vector>

namespace krd::bench
{

/** One round of a comparison: our time and the standard tool's, taken one right after the other. */
struct TimedPair
{
    double ours = 0, theirs = 0;

    double ratio() const { return ours / theirs; }
};

/** Runs ours, theirs, ours, theirs... `rounds` times, so that neither side always meets a warmer
    cache or a quieter machine. Each function returns seconds, negative on failure; the result is
    empty when one failed.
*/
std::vector<TimedPair> runPairs (int rounds, const std::function<double()>& ours, const std::function<double()>& theirs);

double median (std::vector<double> values);

/** The median of the rounds' own ratios. */
double medianRatio (const std::vector<TimedPair>& pairs);

/** The median of one side's times. */
double medianOurs (const std::vector<TimedPair>& pairs);
double medianTheirs (const std::vector<TimedPair>& pairs);

} // namespace krd::bench
