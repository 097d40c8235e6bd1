#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace krd::test
{

/** Which test CA the program's HTTP layer trusts. While the object lives, trust() makes one CA
    the trusted one (the latest call wins, across objects); when the object goes, the CA trusted
    before it was made comes back, as an environment variable guarded by ScopedVariable would.
*/
class TrustedAuthority
{
public:
    TrustedAuthority();
    ~TrustedAuthority();

    void trust (const juce::File& caFile) const;

private:
    struct Pimpl;
    std::unique_ptr<Pimpl> pimpl;

    JUCE_DECLARE_NON_COPYABLE (TrustedAuthority)
};

} // namespace krd::test
