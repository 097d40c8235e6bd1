#include "tests/support/TrustedAuthority.h"

#include <windows.h>
#include <wincrypt.h>

namespace krd::test
{

namespace
{
    juce::MemoryBlock derOf (const juce::File& pemFile)
    {
        auto pem = pemFile.loadFileAsString().toStdString();
        DWORD size = 0;

        if (pem.empty() || ! CryptStringToBinaryA (pem.c_str(), (DWORD) pem.size(), CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr))
            return {};

        juce::MemoryBlock der (size);

        if (! CryptStringToBinaryA (pem.c_str(), (DWORD) pem.size(), CRYPT_STRING_BASE64HEADER,
                                    static_cast<BYTE*> (der.getData()), &size, nullptr, nullptr))
            return {};

        der.setSize (size);
        return der;
    }

    /** The one test CA in the current user's root store, which WinINet trusts. Under Wine this is
        the private prefix's store; the test programs do not run on a real Windows desktop, where
        adding a root asks the user. The store is closed after every change: a registry store
        writes its certificates back only once nothing holds it open, and the chain engine reads
        the registry.
    */
    class RootStoreSlot
    {
    public:
        static RootStoreSlot& get()
        {
            static RootStoreSlot slot;
            return slot;
        }

        juce::File current() const { return trusted; }

        void install (const juce::File& caFile)
        {
            if (caFile == trusted && ! added.isEmpty())
                return;

            change (added, false);
            trusted = caFile;
            added = derOf (caFile);
            change (added, true);
        }

    private:
        ~RootStoreSlot() { change (added, false); }

        static void change (const juce::MemoryBlock& der, bool add)
        {
            if (der.isEmpty())
                return;

            auto store = CertOpenSystemStoreW (0, L"ROOT");

            if (store == nullptr)
                return;

            PCCERT_CONTEXT stored = nullptr;
            CertAddEncodedCertificateToStore (store, X509_ASN_ENCODING, static_cast<const BYTE*> (der.getData()),
                                              (DWORD) der.getSize(), CERT_STORE_ADD_REPLACE_EXISTING, add ? nullptr : &stored);

            if (stored != nullptr)
                CertDeleteCertificateFromStore (stored); // also frees the context

            CertCloseStore (store, 0);
        }

        juce::File trusted;
        juce::MemoryBlock added;
    };
}

struct TrustedAuthority::Pimpl
{
    juce::File earlier = RootStoreSlot::get().current();
};

TrustedAuthority::TrustedAuthority()
    : pimpl (std::make_unique<Pimpl>())
{
}

TrustedAuthority::~TrustedAuthority()
{
    RootStoreSlot::get().install (pimpl->earlier);
}

void TrustedAuthority::trust (const juce::File& caFile) const
{
    RootStoreSlot::get().install (caFile);
}

} // namespace krd::test
