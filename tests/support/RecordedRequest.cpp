/*
 * Answers questions about a request's headers by scanning the stored pairs in order, so a repeated
 * header yields its first value.
 */
#include "tests/support/RecordedRequest.h"

namespace krd::test
{

juce::String RecordedRequest::header (const juce::String& name) const
{
    for (auto& [headerName, value] : headers)
        if (headerName.equalsIgnoreCase (name))
            return value;

    return {};
}

juce::StringArray RecordedRequest::headerNames() const
{
    juce::StringArray names;

    for (auto& entry : headers)
        names.add (entry.first);

    return names;
}

} // namespace krd::test
