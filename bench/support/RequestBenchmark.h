#pragma once

#include "tests/support/TestBackend.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace krd::bench
{

/** One request of ours to the given URL; true when it succeeded. */
using OurRequest = std::function<bool (const juce::String& url)>;

/** Compares `request` over 200 GETs of "/library" (each with a query of its own) with the curl
    tool fetching the same URLs in one process (`curl -K`), with its default TLS session
    resumption and with --no-sessionid, against a backend that closes every connection and
    against one that keeps them alive. Paired alternating rounds; prints the median of the
    rounds' ratios. False when a request failed.
*/
bool compareWithCurl (const juce::String& title, test::TestBackend& backend, const OurRequest& request);

} // namespace krd::bench
