#include "app/MainComponent.h"

// Members whose work is not built yet: each moves to its own topic file when it is.
namespace krd
{

void MainComponent::timerCallback() {}
void MainComponent::rebuildPage() {}
void MainComponent::submitSignIn() {}
void MainComponent::toggleSignInMode() {}
void MainComponent::signOut() {}
void MainComponent::refreshCurrentPage() {}
void MainComponent::checkClubStatus() {}
void MainComponent::loadPlusLibrary() {}
bool MainComponent::hasPlusVideos() const { return false; }
void MainComponent::refreshSettingsPanel() {}
void MainComponent::startDownload (int, bool, bool) {}
void MainComponent::applyRescanResult (std::vector<ProductRecord>) {}

} // namespace krd
