#include "app/window/MainComponent.h"

// Members whose work is not built yet: each moves to its own topic file when it is.
namespace krd
{

void MainComponent::loadPlusLibrary() {}
bool MainComponent::hasPlusVideos() const { return false; }

} // namespace krd
