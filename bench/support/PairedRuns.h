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

/** One side of a comparison: its name for the messages, and a function that does the work once
    and returns seconds, negative on failure.
*/
struct Side
{
    const char* name;
    std::function<double()> time;
};

/** Runs ours then theirs, theirs then ours... `rounds` times, so that neither side always meets a
    warmer cache or a quieter machine. When one fails, says on stderr which one and in which round,
    and the result is empty.
*/
std::vector<TimedPair> runPairs (int rounds, const Side& ours, const Side& theirs);

double median (std::vector<double> values);

/** The median of the rounds' own ratios. */
double medianRatio (const std::vector<TimedPair>& pairs);

/** The median of one side's times. */
double medianOurs (const std::vector<TimedPair>& pairs);
double medianTheirs (const std::vector<TimedPair>& pairs);

} // namespace krd::bench
