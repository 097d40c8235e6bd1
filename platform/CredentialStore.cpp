/*
 * Prefixes the key unchanged, so an empty key yields the bare prefix.
 */
#include "platform/CredentialStore.h"

namespace krd::CredentialStore
{

juce::String targetName (const juce::String& key)
{
    return "TOLVAK/SoftwareCenter/" + key;
}

} // namespace krd::CredentialStore
