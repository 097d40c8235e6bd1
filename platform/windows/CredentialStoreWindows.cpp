/*
 * Keeps each value as a generic credential in the Windows Credential Manager, under a target name
 * made from its key. Values are stored as UTF-8 bytes and decoded again on reading. A missing
 * entry is no failure: reading it succeeds with an empty value, and removing it succeeds too.
 */
#include "platform/CredentialStore.h"

#include <windows.h>
#include <wincred.h>

namespace krd::CredentialStore
{

namespace
{
    // The system calls take the target name as UTF-16, which is what wide strings are on Windows.
    std::wstring wideTargetName (const juce::String& key)
    {
        return targetName (key).toWideCharPointer();
    }
}

size_t maxValueBytes()
{
    return CRED_MAX_CREDENTIAL_BLOB_SIZE;
}

juce::Result write (const juce::String& key, const juce::String& value)
{
    auto target = wideTargetName (key);
    const juce::MemoryBlock blob (value.toRawUTF8(), value.getNumBytesAsUTF8());

    CREDENTIALW credential {};
    credential.Type = CRED_TYPE_GENERIC;
    // The structure wants a writable pointer, so the string is not const; it and the blob must
    // outlive the call.
    credential.TargetName = target.data();
    credential.CredentialBlobSize = (DWORD) blob.getSize();
    credential.CredentialBlob = static_cast<LPBYTE> (const_cast<void*> (blob.getData()));
    // Lasts beyond this logon session, for the same user on this computer only.
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;

    if (CredWriteW (&credential, 0) == FALSE)
    {
        // Fetched first, before another system call can replace it.
        const auto error = GetLastError();
        return juce::Result::fail ("Credential Manager: " + juce::String ((juce::uint64) error));
    }

    return juce::Result::ok();
}

juce::Result read (const juce::String& key, juce::String& value)
{
    value.clear();

    const auto target = wideTargetName (key);
    PCREDENTIALW credential = nullptr;

    if (CredReadW (target.c_str(), CRED_TYPE_GENERIC, 0, &credential) == FALSE)
    {
        // The value was cleared above, so an absent entry reads like one stored empty.
        if (GetLastError() == ERROR_NOT_FOUND)
            return juce::Result::ok();

        return juce::Result::fail ("No se pudo leer Credential Manager.");
    }

    // The blob carries no terminator, so its size sets the length; the text is copied before
    // CredFree releases the memory.
    value = juce::String::fromUTF8 (reinterpret_cast<const char*> (credential->CredentialBlob),
                                    (int) credential->CredentialBlobSize);
    CredFree (credential);
    return juce::Result::ok();
}

juce::Result remove (const juce::String& key)
{
    const auto target = wideTargetName (key);

    if (CredDeleteW (target.c_str(), CRED_TYPE_GENERIC, 0) == FALSE && GetLastError() != ERROR_NOT_FOUND)
        return juce::Result::fail ("No se pudo borrar Credential Manager.");

    return juce::Result::ok();
}

} // namespace krd::CredentialStore
