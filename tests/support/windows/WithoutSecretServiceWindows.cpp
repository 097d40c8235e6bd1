#include "tests/support/WithoutSecretService.h"

#include "tests/support/ScopedVariable.h"
#include "tests/support/TestProcess.h"

#include <windows.h>

#include <vector>

namespace krd::test
{

namespace
{
    // Wine's Credential Manager keeps its secrets below this key of the user's registry.
    const wchar_t* const credentialManagerKey = L"Software\\Wine\\Credential Manager";

    /** While it lives, the key's access list grants nothing, so that every store, read and
        removal fails; its earlier list comes back when it goes. The owner may still change it.
    */
    class ClosedCredentialStore
    {
    public:
        ClosedCredentialStore()
        {
            if (RegCreateKeyExW (HKEY_CURRENT_USER, credentialManagerKey, 0, nullptr, 0, READ_CONTROL | WRITE_DAC,
                                 nullptr, &key, nullptr) != ERROR_SUCCESS)
            {
                key = nullptr;
                return;
            }

            DWORD size = 0;
            RegGetKeySecurity (key, DACL_SECURITY_INFORMATION, nullptr, &size);
            earlier.resize (size);

            if (size == 0 || RegGetKeySecurity (key, DACL_SECURITY_INFORMATION, earlier.data(), &size) != ERROR_SUCCESS)
                earlier.clear();

            SECURITY_DESCRIPTOR closed;
            ACL nothingGranted;
            InitializeSecurityDescriptor (&closed, SECURITY_DESCRIPTOR_REVISION);
            InitializeAcl (&nothingGranted, sizeof (nothingGranted), ACL_REVISION);
            SetSecurityDescriptorDacl (&closed, TRUE, &nothingGranted, FALSE);
            isClosed = RegSetKeySecurity (key, DACL_SECURITY_INFORMATION, &closed) == ERROR_SUCCESS;
        }

        ~ClosedCredentialStore()
        {
            if (key == nullptr)
                return;

            if (earlier.empty())
            {
                SECURITY_DESCRIPTOR open;
                InitializeSecurityDescriptor (&open, SECURITY_DESCRIPTOR_REVISION);
                SetSecurityDescriptorDacl (&open, FALSE, nullptr, FALSE);
                RegSetKeySecurity (key, DACL_SECURITY_INFORMATION, &open);
            }
            else
            {
                RegSetKeySecurity (key, DACL_SECURITY_INFORMATION, earlier.data());
            }

            RegCloseKey (key);
        }

        bool closed() const { return isClosed; }

    private:
        HKEY key = nullptr;
        std::vector<BYTE> earlier;
        bool isClosed = false;
    };
}

// The child inherits the flag; the key is a setting of the whole Wine prefix, so a program that
// closes it runs in a prefix of its own.
juce::String runWithoutSecretService (const juce::String& testFilter, int timeoutMs)
{
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    const ScopedVariable flag (withoutSecretServiceFlag, "1");
    const ClosedCredentialStore store;
    juce::ChildProcess child;

    if (! store.closed())
        return "the credential store could not be closed";

    if (! startChildProcess (child, juce::StringArray { self.getFullPathName(), "--gtest_filter=" + testFilter },
                             juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return "the child run did not start";

    return resultOfChildRun (child, timeoutMs);
}

} // namespace krd::test
