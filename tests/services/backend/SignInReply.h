#pragma once

#include "services/backend/RequestBody.h"

#include <juce_core/juce_core.h>

namespace krd::test
{

inline juce::String tokenOf (char digit)
{
    return juce::String::repeatedString (juce::String::charToString (digit), 64);
}

// The present second, taken early in a second so that "now + 1" is still ahead when the code
// under test reads the clock.
inline juce::int64 nowSecondsWithMargin()
{
    while (juce::Time::currentTimeMillis() % 1000 >= 500)
        juce::Thread::sleep (10);

    return juce::Time::currentTimeMillis() / 1000;
}

inline juce::var signInReply (const juce::String& token, const juce::var& expiresAt)
{
    return makeObject ({ { "token", token }, { "expires_at", expiresAt } });
}

inline juce::var validSignInReply (char digit = 'a')
{
    return signInReply (tokenOf (digit), juce::Time::currentTimeMillis() / 1000 + 3600);
}

} // namespace krd::test
