// libFuzzer target: the request core's reading of a whole reply, for any body, status and path.
// What it takes for success is a 2xx reply holding a JSON object (a valid catalogue for
// "/library"); anything else carries an error text, and a JSON value it keeps is always an object.
#include "fuzz/support/FuzzCheck.h"
#include "services/backend/ApiReply.h"
#include "services/backend/CatalogueValidation.h"

using krd::fuzz::require;

// The first byte picks the status and the path; the rest is the body.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;

    static constexpr int statuses[] = { 200, 201, 204, 299, 301, 400, 401, 403, 404, 429, 500, 503 };
    const auto status = statuses[(data[0] >> 1) % (sizeof (statuses) / sizeof (statuses[0]))];
    const juce::String path = (data[0] & 1) != 0 ? "/library" : "/club/downloads";
    const juce::MemoryBlock body (data + 1, size - 1);

    const auto response = krd::readApiReply (status, body, path);

    require (response.status == status, "the status stays as received");
    require (response.json.isVoid() || response.json.getDynamicObject() != nullptr, "a kept reply is an object");

    if (response.error.isEmpty())
    {
        require (status >= 200 && status <= 299 && response.json.getDynamicObject() != nullptr,
                 "only a 2xx reply holding an object succeeds");
        require (path != "/library" || krd::validateCatalogue (response.json).wasOk(), "a catalogue that succeeds is valid");
    }

    return 0;
}
