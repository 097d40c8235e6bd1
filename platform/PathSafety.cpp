/*
 * Walks from the path towards the root and stops at the first reparse point.
 */
#include "platform/PathSafety.h"

namespace krd
{

bool isPathFreeOfReparsePoints (const juce::File& file)
{
    for (auto current = file;; current = current.getParentDirectory())
    {
        if (isReparsePoint (current))
            return false;

        // A root is its own parent, which ends the walk.
        if (current.getParentDirectory() == current)
            return true;
    }
}

} // namespace krd
