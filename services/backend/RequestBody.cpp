/*
 * Builds JSON object bodies from name/value pairs and supplies the platform text.
 */
#include "services/backend/RequestBody.h"

namespace krd
{

juce::var makeObject (const std::vector<PropertyPair>& properties)
{
    auto object = new juce::DynamicObject();
    // Takes ownership at once through the reference count.
    juce::var result (object);

    for (const auto& property : properties)
        object->setProperty (property.name, property.value);

    return result;
}

juce::String platformName()
{
    return "windows";
}

} // namespace krd
