/*
 * Passes the viewport's scroll notification on to an optional callback, without the rectangle.
 */
#include "app/plus/PlusViewport.h"

namespace krd
{

PlusViewport::~PlusViewport() = default;

void PlusViewport::visibleAreaChanged (const juce::Rectangle<int>&)
{
    if (onVisibleAreaChanged)
        onVisibleAreaChanged();
}

} // namespace krd
