#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace krd::test
{

/** One request as the test backend received it. */
struct RecordedRequest
{
    juce::String method;
    juce::String path;      // from the root, without the query
    juce::String query;     // as sent, without the "?"
    std::vector<std::pair<juce::String, juce::String>> headers; // in the order received
    juce::String body;
    int connection = 0;         // the server's number of the connection it came on
    bool tlsResumed = false;    // whether that connection resumed an earlier TLS session

    /** The first header of that name (case-insensitive); empty when absent. */
    juce::String header (const juce::String& name) const;

    /** The header names in the order received. */
    juce::StringArray headerNames() const;
};

} // namespace krd::test
