#pragma once

#include <juce_core/juce_core.h>

// The platform's credential store: one secret per key, held under the target name
// "TOLVAK/SoftwareCenter/" + key. The calls are synchronous and may block for a long time on an
// unresponsive store, so they belong on worker threads only.
namespace krd::CredentialStore
{

// The name under which the store holds the secret of a key.
juce::String targetName (const juce::String& key);

// The most bytes one secret may hold.
size_t maxValueBytes();

// Stores value as its UTF-8 bytes, replacing what was there.
juce::Result write (const juce::String& key, const juce::String& value);

// Empties value, then fills it from the store; a missing entry succeeds with an empty value.
juce::Result read (const juce::String& key, juce::String& value);

// Deletes the entry; a missing entry succeeds.
juce::Result remove (const juce::String& key);

} // namespace krd::CredentialStore
