// The reading of a "/club/downloads" reply, for any reply text, full product and platform: a
// ticket it accepts names an HTTPS package under a plain file name, and a refused one is empty.
#include "fuzz/support/FuzzCheck.h"
#include "services/download/ClubDownload.h"
#include "services/download/DownloadsFolder.h"
#include "services/guards/JsonGuard.h"

using krd::fuzz::require;

namespace
{
    std::vector<krd::ProductInfo> fullProducts()
    {
        std::vector<krd::ProductInfo> products;

        for (auto& product : krd::loadEmbeddedCatalogue())
            if (product.kind == "full")
                products.push_back (product);

        return products;
    }
}

// The first byte picks the product and the platform; the rest is the reply's body.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const auto products = fullProducts();

    if (size < 1)
        return 0;

    const auto& product = products[(data[0] >> 1) % products.size()];
    const juce::String platform = (data[0] & 1) != 0 ? "macos" : "windows";

    krd::ApiResponse response;
    response.status = 200;

    juce::var reply;
    krd::parseGuardedJson (data + 1, size - 1, reply);

    if (reply.getDynamicObject() != nullptr)
        response.json = reply;
    else
        response.error = "La API no ha devuelto JSON valido. El backend puede no estar instalado.";

    krd::ClubDownloadTicket ticket;

    if (krd::parseClubDownload (response, product, platform, ticket).failed())
    {
        require (ticket.url.isEmpty() && ticket.filename.isEmpty() && ticket.version.isEmpty(), "a refused ticket is empty");
        return 0;
    }

    require (ticket.url.startsWithIgnoreCase ("https://"), "a ticket names an HTTPS package");
    require (ticket.filename.isNotEmpty() && krd::sanitiseDownloadName (ticket.filename) == ticket.filename,
             "a ticket's file name is a plain download name");
    return 0;
}
