#pragma once

namespace krd
{

/** Where a picture of videoWidth x videoHeight goes inside an area of areaWidth x areaHeight:
    as large as fits with its proportions kept, centred; the whole area while the video's size
    is not known (either side 0).
*/
struct PictureArea
{
    int left = 0, top = 0, right = 0, bottom = 0;
};

PictureArea letterboxPicture (int areaWidth, int areaHeight, int videoWidth, int videoHeight);

} // namespace krd
