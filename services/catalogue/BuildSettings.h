#pragma once

#include <juce_core/juce_core.h>

// Values fixed when the program is built (see cmake/BuildSettings.cmake).
namespace krd::buildSettings
{
juce::String applicationVersion(); // the program's version, the project version of the build
juce::String shopHost();           // the maker's shop: REST backend, account page, update manifest
juce::String siteHost();           // the maker's product site: website button, update installers
juce::String updatePublicKey();    // Ed25519 key of the update channel, hex; empty fails closed
}
