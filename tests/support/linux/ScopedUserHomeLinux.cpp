#include "tests/support/ScopedUserHome.h"

#include "tests/support/ScopedVariable.h"

namespace krd::test
{

// JUCE finds the application-data folder as ~/.config.
struct ScopedUserHome::Earlier
{
    ScopedVariable home;
};

ScopedUserHome::ScopedUserHome (const juce::File& home)
    : earlier (new Earlier { ScopedVariable ("HOME", home.getFullPathName()) })
{
}

ScopedUserHome::~ScopedUserHome() = default;

} // namespace krd::test
