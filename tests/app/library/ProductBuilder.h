#pragma once

#include "app/library/ProductRecord.h"

namespace krd::test
{

// A library record as the merge gives it, with catalogue-like pages and a box image unless a test
// takes them away:  ProductBuilder ("kalbrin", "Kalbrin", "full").server (R"({"owned": true})")
class ProductBuilder
{
public:
    ProductBuilder (const char* slug, const char* name, const char* kind);

    ProductBuilder& server (const char* json);
    ProductBuilder& installed (const char* format, const char* version);
    ProductBuilder& withoutStorePage();
    ProductBuilder& withoutDemoPage();
    ProductBuilder& withoutProductPage();
    ProductBuilder& withoutBoxImage();

    operator ProductRecord() const { return record; }

private:
    ProductRecord record;
};

} // namespace krd::test
