#include "bench/support/RequestBenchmark.h"

#include <cstdio>

namespace krd::bench
{

double timeSequentialRequests (int count, const std::function<bool()>& request)
{
    auto start = juce::Time::getMillisecondCounterHiRes();

    for (int i = 0; i < count; ++i)
        if (! request())
            return -1.0;

    return (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
}

double timeCurlTool (int count, const juce::String& url, const juce::File& caFile)
{
    const juce::StringArray command { "curl", "--silent", "--fail", "--output", "/dev/null",
                                      "--cacert", caFile.getFullPathName(), url };

    return timeSequentialRequests (count, [&command]
    {
        juce::ChildProcess curl;
        return curl.start (command, 0) && curl.waitForProcessToFinish (30000) && curl.getExitCode() == 0;
    });
}

void printComparison (const juce::String& title, int count, double ourSeconds, double curlSeconds)
{
    auto perRequestMs = [count] (double seconds) { return seconds * 1000.0 / count; };

    std::printf ("%s: %d sequential requests\n", title.toRawUTF8(), count);
    std::printf ("  ours:      %8.3f s  (%6.1f ms per request)\n", ourSeconds, perRequestMs (ourSeconds));
    std::printf ("  curl tool: %8.3f s  (%6.1f ms per request)\n", curlSeconds, perRequestMs (curlSeconds));
    std::printf ("  ratio ours / curl: %.2f\n", ourSeconds / curlSeconds);
    std::fflush (stdout);
}

} // namespace krd::bench
