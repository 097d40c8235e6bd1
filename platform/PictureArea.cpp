/*
 * Fits one rectangle into another with a single scale factor and splits the leftover space evenly.
 */
#include "platform/PictureArea.h"

#include <juce_core/juce_core.h>

namespace krd
{

PictureArea letterboxPicture (int areaWidth, int areaHeight, int videoWidth, int videoHeight)
{
    if (videoWidth <= 0 || videoHeight <= 0)
        return { 0, 0, areaWidth, areaHeight };

    // The smaller ratio fits both sides: 1920 x 1080 in 960 x 960 takes 0.5, giving { 0, 210, 960,
    // 750 }.
    const auto scale = juce::jmin ((double) areaHeight / videoHeight, (double) areaWidth / videoWidth);
    const auto width = (int) (scale * videoWidth);
    const auto height = (int) (scale * videoHeight);
    const auto left = (areaWidth - width) / 2;
    const auto top = (areaHeight - height) / 2;
    return { left, top, left + width, top + height };
}

} // namespace krd
