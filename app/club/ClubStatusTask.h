#pragma once

#include "app/window/MainComponent.h"

namespace krd
{

class ApiClient;

// The worker of the membership status check: signed in it asks "/club" and then the library,
// signed out only "/club/prices". Its texts are in the language index it was started with.
MainComponent::Result clubStatusTask (int languageIndex, ApiClient& client);

} // namespace krd
