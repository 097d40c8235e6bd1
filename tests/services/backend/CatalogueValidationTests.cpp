/*
 * Parses sample replies and compares the error message validateCatalogue returns for them, with an
 * empty message meaning that the catalogue passed. Three texts tell apart a reply of the wrong
 * shape, an invalid or repeated slug, and an invalid version.
 */
#include "services/backend/CatalogueValidation.h"

#include <gtest/gtest.h>

namespace krd::test
{
namespace
{

struct CatalogueCase
{
    const char* label;
    const char* replyJson;
    juce::String expectedError;
};

class CatalogueValidation : public ::testing::TestWithParam<CatalogueCase>
{
};

TEST_P (CatalogueValidation, ChecksProductsInOrder)
{
    const auto& param = GetParam();

    // The parser returns a void value for malformed text without reporting it, so a typo in a row
    // would silently test something else.
    const auto result = validateCatalogue (juce::JSON::parse (param.replyJson));

    EXPECT_EQ (result.getErrorMessage(), param.expectedError);
}

const juce::String notCatalogue ("La API no ha devuelto un catalogo valido.");
const juce::String badProducts ("El catalogo contiene productos invalidos.");
const juce::String badVersion ("El catalogo contiene una version invalida.");

// A version may be absent, as for "vela" in validProducts, but null is refused like a number. In
// firstFaultWins the first product has a bad version and the second a bad slug; badVersion is
// expected, so a product is checked completely before the next one. Checking all slugs first would
// give badProducts.
INSTANTIATE_TEST_SUITE_P (Replies, CatalogueValidation, ::testing::Values (
    CatalogueCase { "emptyProducts",    R"({"products": []})", {} },
    CatalogueCase { "validProducts",    R"({"products": [{"slug": "nembra-x_2", "current_version": "1.2.0"}, {"slug": "vela"}]})", {} },
    CatalogueCase { "notAnObject",      R"([{"slug": "vela"}])", notCatalogue },
    CatalogueCase { "noProducts",       R"({"items": []})", notCatalogue },
    CatalogueCase { "productsAnObject", R"({"products": {"slug": "vela"}})", notCatalogue },
    CatalogueCase { "duplicateSlug",    R"({"products": [{"slug": "vela"}, {"slug": "vela"}]})", badProducts },
    CatalogueCase { "capitalInSlug",    R"({"products": [{"slug": "Vela"}]})", badProducts },
    CatalogueCase { "spaceInSlug",      R"({"products": [{"slug": "vela x"}]})", badProducts },
    CatalogueCase { "emptySlug",        R"({"products": [{"slug": ""}]})", badProducts },
    CatalogueCase { "missingSlug",      R"({"products": [{"name": "Vela"}]})", badProducts },
    CatalogueCase { "productNotObject", R"({"products": ["vela"]})", badProducts },
    CatalogueCase { "numericVersion",   R"({"products": [{"slug": "vela", "current_version": 2}]})", badVersion },
    CatalogueCase { "nullVersion",      R"({"products": [{"slug": "vela", "current_version": null}]})", badVersion },
    CatalogueCase { "firstFaultWins",   R"({"products": [{"slug": "vela", "current_version": 2}, {"slug": "Bad"}]})", badVersion }),
    [] (const auto& info) { return std::string (info.param.label); });

} // namespace
} // namespace krd::test
