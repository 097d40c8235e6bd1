/*
 * Decides whether a "/library" reply is usable; one bad product rejects the whole catalogue, and
 * the first fault found sets the message.
 */
#include "services/backend/CatalogueValidation.h"

#include "services/catalogue/ProductSlugs.h"

namespace krd
{

namespace
{
    bool hasInvalidVersion (const juce::DynamicObject& product)
    {
        // A missing version passes, but one that is present as null or as a number does not.
        return product.hasProperty ("current_version") && ! product.getProperty ("current_version").isString();
    }
}

juce::Result validateCatalogue (const juce::var& reply)
{
    // A missing or non-array "products" gives null here, while an empty array passes.
    const auto* products = reply.getDynamicObject() != nullptr ? reply["products"].getArray() : nullptr;

    if (products == nullptr)
        return juce::Result::fail ("La API no ha devuelto un catalogo valido.");

    juce::StringArray slugsSeen;

    for (const auto& product : *products)
    {
        const auto slug = product["slug"].toString();
        const auto* object = product.getDynamicObject();

        // The null test must stay ahead of the dereference below. A second product with a slug
        // already seen is refused.
        if (! isValidProductSlug (slug) || slugsSeen.contains (slug) || object == nullptr)
            return juce::Result::fail ("El catalogo contiene productos invalidos.");

        if (hasInvalidVersion (*object))
            return juce::Result::fail ("El catalogo contiene una version invalida.");

        slugsSeen.add (slug);
    }

    return juce::Result::ok();
}

} // namespace krd
