// libFuzzer target: the JSON guard on raw bytes, the way replies, error pages and moduleinfo.json
// reach it, and the catalogue check on whatever it accepts.
#include "services/backend/CatalogueValidation.h"
#include "services/guards/JsonGuard.h"
#include "services/guards/Utf8Check.h"

namespace
{
    int nestingOf (const juce::var& value)
    {
        int deepest = 0;

        if (auto* array = value.getArray())
            for (const auto& item : *array)
                deepest = juce::jmax (deepest, nestingOf (item));
        else if (auto* object = value.getDynamicObject())
            for (const auto& property : object->getProperties())
                deepest = juce::jmax (deepest, nestingOf (property.value));
        else
            return 0;

        return deepest + 1;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::var parsed;

    if (krd::parseGuardedJson (data, size, parsed).failed())
    {
        // A refused text parses to nothing.
        if (! parsed.isVoid())
            __builtin_trap();

        return 0;
    }

    // Whatever it accepts is well-formed text that JUCE parsed, no deeper than the guard allows,
    // and writes back out.
    if (! krd::isWellFormedUtf8 (data, size) || nestingOf (parsed) > krd::maxJsonNesting)
        __builtin_trap();

    juce::ignoreUnused (juce::JSON::toString (parsed, true));
    krd::validateCatalogue (parsed);
    return 0;
}
