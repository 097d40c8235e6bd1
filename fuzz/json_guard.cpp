// libFuzzer target: the JSON guard on raw bytes, the way replies, error pages and moduleinfo.json
// reach it.
#include "services/guards/JsonGuard.h"
#include "services/guards/Utf8Check.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::var parsed;

    // Whatever it accepts is well-formed text that JUCE parsed, and writes back out.
    if (krd::parseGuardedJson (data, size, parsed).wasOk())
    {
        if (! krd::isWellFormedUtf8 (data, size))
            __builtin_trap();

        juce::ignoreUnused (juce::JSON::toString (parsed, true));
    }

    return 0;
}
