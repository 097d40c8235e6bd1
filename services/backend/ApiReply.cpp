/*
 * Turns a raw reply body into an ApiResponse: the guard parses it, replyError derives the error
 * text, and a "/library" reply must also pass the catalogue check.
 */
#include "services/backend/ApiReply.h"

#include "services/backend/CatalogueValidation.h"
#include "services/guards/JsonGuard.h"

namespace krd
{

namespace
{
    juce::String replyError (int status, const juce::var& json)
    {
        // Comes before the status, so a 500 with an HTML page is reported as not JSON. An array at
        // the top level is refused as well.
        if (json.getDynamicObject() == nullptr)
            return "La API no ha devuelto JSON valido. El backend puede no estar instalado.";

        if (status >= 200 && status <= 299)
            return {};

        const auto message = json["message"].toString();

        if (message.isNotEmpty())
            return message;

        return "Error del servidor (" + juce::String (status) + ").";
    }
}

ApiResponse readApiReply (int status, const juce::MemoryBlock& body, const juce::String& path)
{
    ApiResponse response;
    response.status = status;

    juce::var json;
    parseGuardedJson (body.getData(), body.getSize(), json);  // a refused text stays void: not JSON
    response.error = replyError (status, json);

    // A failed reply keeps its object too, so its other fields stay readable.
    if (json.getDynamicObject() != nullptr)
        response.json = json;

    // Runs only without an earlier error, so the server's message is not overwritten.
    if (response.error.isEmpty() && path == "/library")
        response.error = validateCatalogue (response.json).getErrorMessage();

    return response;
}

} // namespace krd
