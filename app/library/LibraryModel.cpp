/*
 * Builds the list of product records by joining the server's reply, the embedded catalogue and the
 * detected installations. Server products go in first and the slug is the key that keeps the
 * catalogue pass from adding them again. The folder listing is taken once and shared by the
 * detection of all records.
 */
#include "app/library/LibraryModel.h"

#include "services/detection/InstallationDetection.h"

#include <algorithm>

namespace krd
{
namespace
{

// A slug missing from the catalogue still gives a record, with just the slug, name and kind of the
// reply; its other fields keep their defaults.
ProductInfo productOfServer (const std::vector<ProductInfo>& catalogue, const juce::var& element)
{
    const auto slug = element.getProperty ("slug", {}).toString();

    for (const auto& entry : catalogue)
        if (entry.slug == slug)
            return entry;

    ProductInfo unknown;
    unknown.slug = slug;
    unknown.name = element.getProperty ("name", {}).toString();
    unknown.kind = element.getProperty ("kind", {}).toString();
    return unknown;
}

bool containsSlug (const std::vector<ProductRecord>& records, const juce::String& slug)
{
    return std::any_of (records.begin(), records.end(),
                        [&slug] (const ProductRecord& record) { return record.info.slug == slug; });
}

void appendRecord (std::vector<ProductRecord>& records, ProductInfo info, const juce::var& server,
                   const InstallationFolders& listing)
{
    // Detection has to run before info is moved into the record.
    auto installed = detectInstalled (info, listing);
    records.push_back ({ std::move (info), server, std::move (installed) });
}

} // namespace

std::vector<ProductRecord> buildLibrary (const juce::var& reply)
{
    const auto catalogue = loadEmbeddedCatalogue();
    const auto listing = listInstallationFolders();
    std::vector<ProductRecord> records;

    // getArray gives null for a void reply or a missing list, and then the whole catalogue is
    // added below without server data.
    if (const auto* serverProducts = reply.getProperty ("products", {}).getArray())
        for (const auto& element : *serverProducts)
            appendRecord (records, productOfServer (catalogue, element), element, listing);

    for (const auto& entry : catalogue)
        if (! containsSlug (records, entry.slug))
            appendRecord (records, entry, {}, listing);

    return records;
}

} // namespace krd
