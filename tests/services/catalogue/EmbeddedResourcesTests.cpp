/*
 * Checks that embedded resources are found by their generated names and embedded pictures by their
 * original file names, both with exact matching. Bytes and pixels are compared with files in the
 * source tree, so KRD_SOURCE_DIR has to be readable where the tests run. Tables list the names
 * that must and must not be found, and the later tests cover caching, completeness and
 * transparency.
 */
#include "services/catalogue/EmbeddedResources.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

namespace
{

juce::File sourceResource (const char* fileName)
{
    return juce::File (KRD_SOURCE_DIR).getChildFile ("resources").getChildFile (fileName);
}

struct ResourceNameCase
{
    const char* resourceName;
    const char* sourceFile; // null when the name must not be found
};

class GetNamedResource : public ::testing::TestWithParam<ResourceNameCase> {};

TEST_P (GetNamedResource, FindsOnlyExactResourceNames)
{
    // Starts at -1 so that the 0 expected for an unknown name can only come from the call.
    int size = -1;
    auto* data = krd::getNamedResource (GetParam().resourceName, size);

    if (GetParam().sourceFile == nullptr)
    {
        EXPECT_EQ (data, nullptr);
        EXPECT_EQ (size, 0);
        return;
    }

    juce::MemoryBlock expected;
    ASSERT_TRUE (sourceResource (GetParam().sourceFile).loadFileAsData (expected));
    ASSERT_NE (data, nullptr);
    EXPECT_EQ (juce::MemoryBlock (data, (size_t) size), expected);
}

// In these names the dot of the file name becomes an underscore and hyphens are dropped:
// KRD-Software-Center-Icon.png is KRDSoftwareCenterIcon_png. The file name itself, another letter
// case, an empty name and null must find nothing.
INSTANTIATE_TEST_SUITE_P (Names, GetNamedResource,
                          ::testing::Values (ResourceNameCase { "products_json", "products.json" },
                                             ResourceNameCase { "valdor_png", "valdor.png" },
                                             ResourceNameCase { "TOLVAKSoftwareTransparentLogo_png", "TOLVAK-Software-Transparent-Logo.png" },
                                             ResourceNameCase { "KRDSoftwareCenterIcon_png", "KRD-Software-Center-Icon.png" },
                                             ResourceNameCase { "products.json", nullptr },
                                             ResourceNameCase { "Products_json", nullptr },
                                             ResourceNameCase { "", nullptr },
                                             ResourceNameCase { nullptr, nullptr }));

struct ImageNameCase
{
    const char* fileName;
    bool found;
};

class LoadEmbeddedImage : public ::testing::TestWithParam<ImageNameCase> {};

TEST_P (LoadEmbeddedImage, MatchesTheExactFileName)
{
    EXPECT_EQ (krd::loadEmbeddedImage (GetParam().fileName).isValid(), GetParam().found);
}

// products.json is embedded but is no picture, so it must give an invalid image. The other refused
// names differ in letter case, carry a folder, use the resource name, lack the extension or are
// empty.
INSTANTIATE_TEST_SUITE_P (Names, LoadEmbeddedImage,
                          ::testing::Values (ImageNameCase { "valdor.png", true },
                                             ImageNameCase { "nembra-x-pro.png", true },
                                             ImageNameCase { "TOLVAK-Software-Transparent-Logo.png", true },
                                             ImageNameCase { "KRD-Software-Center-Icon.png", true },
                                             ImageNameCase { "Valdor.png", false },
                                             ImageNameCase { "VALDOR.PNG", false },
                                             ImageNameCase { "resources/valdor.png", false },
                                             ImageNameCase { "resources\\valdor.png", false },
                                             ImageNameCase { "valdor_png", false },
                                             ImageNameCase { "valdor", false },
                                             ImageNameCase { "", false },
                                             ImageNameCase { "products.json", false }));

// Compares the sizes first, which also keeps getPixelAt within both images, and stops at the first
// differing pixel. Two invalid images count as equal, so a caller has to check validity itself.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

TEST (EmbeddedImages, GiveTheImageOfTheNamedFileFromTheCache)
{
    auto valdor = krd::loadEmbeddedImage ("valdor.png");
    auto fromFile = juce::ImageFileFormat::loadFrom (sourceResource ("valdor.png"));

    ASSERT_TRUE (valdor.isValid());
    EXPECT_TRUE (samePixels (valdor, fromFile));
    // A second picture rules out a loader that gives the same image for every name.
    EXPECT_FALSE (samePixels (valdor, krd::loadEmbeddedImage ("rondel.png")));

    // Served again from the cache: the same pixel data, not a second decode.
    EXPECT_TRUE (krd::loadEmbeddedImage ("valdor.png") == valdor);
}

TEST (EmbeddedImages, EveryEmbeddedPictureLoadsByItsFileName)
{
    // originalFilenames runs parallel to the list of resource names, so that list's size bounds
    // the loop. Names without .png, such as products.json, are skipped.
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        // The names are bare file names, not paths.
        auto fileName = juce::String::fromUTF8 (BinaryData::originalFilenames[i]);

        if (fileName.endsWith (".png"))
        {
            EXPECT_TRUE (krd::loadEmbeddedImage (fileName).isValid()) << fileName;
        }
    }
}

TEST (EmbeddedImages, LogoHasATransparentGround)
{
    auto logo = krd::loadEmbeddedImage ("TOLVAK-Software-Transparent-Logo.png");

    ASSERT_TRUE (logo.hasAlphaChannel());
    // Two opposite corners must be fully transparent; an alpha channel alone would not show that
    // the ground makes use of it.
    EXPECT_EQ (logo.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (logo.getPixelAt (logo.getWidth() - 1, logo.getHeight() - 1).getAlpha(), 0);
}

} // namespace
