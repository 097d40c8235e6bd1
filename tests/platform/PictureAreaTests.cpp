#include "platform/PictureArea.h"

#include <gtest/gtest.h>

namespace krd::test
{
namespace
{

struct PictureCase
{
    int areaWidth, areaHeight, videoWidth, videoHeight;
    PictureArea expected;
};

TEST (PictureArea, LetterboxesThePictureInTheMiddleOfTheArea)
{
    const PictureCase cases[] = {
        { 1000, 544, 1920, 1080, { 16, 0, 983, 544 } },   // wider than the area: bars above and below
        { 1000, 544, 640, 480, { 137, 0, 862, 544 } },    // narrower: bars left and right
        { 1000, 544, 500, 272, { 0, 0, 1000, 544 } },     // same proportions: the whole area
        { 1000, 544, 320, 2400, { 464, 0, 536, 544 } },   // a tall strip
        { 1000, 544, 0, 0, { 0, 0, 1000, 544 } },         // size not known yet: the whole area
        { 1000, 544, 640, 0, { 0, 0, 1000, 544 } },
        { 0, 0, 640, 480, { 0, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        const auto area = letterboxPicture (c.areaWidth, c.areaHeight, c.videoWidth, c.videoHeight);
        EXPECT_EQ (area.left, c.expected.left) << c.videoWidth << "x" << c.videoHeight;
        EXPECT_EQ (area.top, c.expected.top) << c.videoWidth << "x" << c.videoHeight;
        EXPECT_EQ (area.right, c.expected.right) << c.videoWidth << "x" << c.videoHeight;
        EXPECT_EQ (area.bottom, c.expected.bottom) << c.videoWidth << "x" << c.videoHeight;
    }
}

} // namespace
} // namespace krd::test
