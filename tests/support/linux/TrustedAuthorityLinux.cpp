#include "tests/support/TrustedAuthority.h"

#include "tests/support/ScopedVariable.h"

namespace krd::test
{

// The Linux HTTP layer reads the trusted certificates from SSL_CERT_FILE at every request.
struct TrustedAuthority::Pimpl
{
    ScopedVariable certFile { "SSL_CERT_FILE" };
};

TrustedAuthority::TrustedAuthority()
    : pimpl (std::make_unique<Pimpl>())
{
}

TrustedAuthority::~TrustedAuthority() = default;

void TrustedAuthority::trust (const juce::File& caFile) const
{
    pimpl->certFile.set (caFile.getFullPathName());
}

} // namespace krd::test
