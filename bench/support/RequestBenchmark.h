#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace krd::bench
{

/** Runs `request` `count` times in a row and returns the seconds taken; negative when a request failed. */
double timeSequentialRequests (int count, const std::function<bool()>& request);

/** The same number of GETs made with the curl command-line tool, one process per request as a
    user would, trusting the given CA; negative when one failed.
*/
double timeCurlTool (int count, const juce::String& url, const juce::File& caFile);

/** Prints both times, per request, and their ratio. */
void printComparison (const juce::String& title, int count, double ourSeconds, double curlSeconds);

} // namespace krd::bench
