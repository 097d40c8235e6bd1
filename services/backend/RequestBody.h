#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace krd
{

// One name/value pair of a request body or query.
struct PropertyPair
{
    juce::String name;
    juce::var value;
};

// A JSON object with the pairs set in order; a repeated name keeps its last value.
juce::var makeObject (const std::vector<PropertyPair>& properties);

// The value of every "platform" parameter sent to the backend.
juce::String platformName();

} // namespace krd
