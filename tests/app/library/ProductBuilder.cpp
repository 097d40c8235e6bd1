/*
 * Assembles a ProductRecord for a test: the constructor fills in the defaults, and each later call
 * changes that same record and returns the builder, so calls chain until the conversion operator
 * copies the record out.
 */
#include "tests/app/library/ProductBuilder.h"

namespace krd::test
{

ProductBuilder::ProductBuilder (const char* slug, const char* name, const char* kind)
{
    auto& info = record.info;
    info.slug = slug;
    info.name = name;
    info.kind = kind;
    info.boxImage = "valdor.png";
    info.storeUrl = "https://shop.example/tienda/" + info.slug + "/";
    // Copies the store address as it is now, so withoutStorePage() later leaves the demo page in
    // place.
    info.demoWindowsUrl = info.storeUrl + "?attribute_plataforma=DEMO%20Windows";
    info.productUrl = "https://www.example/" + info.slug + "/";
}

ProductBuilder& ProductBuilder::server (const char* json)
{
    record.server = juce::JSON::parse (juce::String::fromUTF8 (json));
    // Malformed JSON parses to a void value without an object, so a typing error in a test stops a
    // debug build here.
    jassert (record.server.getDynamicObject() != nullptr);
    return *this;
}

ProductBuilder& ProductBuilder::installed (const char* format, const char* version)
{
    // Calls add up, one entry each. The path is only a value; nothing is created on disk.
    record.installed.push_back ({ format, version, juce::File ("/plugins/" + record.info.slug) });
    return *this;
}

ProductBuilder& ProductBuilder::withoutStorePage()   { record.info.storeUrl = {}; return *this; }
ProductBuilder& ProductBuilder::withoutDemoPage()    { record.info.demoWindowsUrl = {}; return *this; }
ProductBuilder& ProductBuilder::withoutProductPage() { record.info.productUrl = {}; return *this; }
ProductBuilder& ProductBuilder::withoutBoxImage()    { record.info.boxImage = {}; return *this; }

} // namespace krd::test
