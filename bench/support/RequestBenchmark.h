#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace krd::bench
{

/** One request of ours to the given URL; true when it succeeded. */
using OurRequest = std::function<bool (const juce::String& url)>;

/** Makes our request function for the backend whose API base URL is given. */
using MakeOurRequest = std::function<OurRequest (const juce::String& baseUrl)>;

/** The main() of a request benchmark. It starts the local HTTPS backend and compares 200 GETs of
    "/library" (each with a query of its own), made one after the other by a fresh process of this
    same program each round, with the curl tool fetching the same URLs in one fresh process
    (`curl -K`), with its default TLS session resumption and with --no-sessionid, against a
    backend that closes every connection and against one that keeps them alive. Paired
    alternating rounds; prints the median of the rounds' ratios.

    Started with "--requests BASE_URL URL_FILE", the program is our side of one round: it makes
    the requests of the file's lines and exits with 0 when all of them succeeded.
*/
int runRequestBenchmark (int argc, char* argv[], const juce::String& title, const MakeOurRequest& makeRequest);

} // namespace krd::bench
