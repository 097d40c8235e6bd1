#include "tests/support/ScopedUserHome.h"

#include <windows.h>

#include <vector>

namespace krd::test
{

namespace
{
    const wchar_t* const userShellFolders = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    const wchar_t* const applicationData = L"AppData";
}

// JUCE asks the shell for the AppData folder, which reads it from the user's registry each time
// (the environment's APPDATA does not count).
struct ScopedUserHome::Earlier
{
    HKEY key = nullptr;
    DWORD type = REG_EXPAND_SZ;
    std::vector<BYTE> value;
};

ScopedUserHome::ScopedUserHome (const juce::File& home)
    : earlier (std::make_unique<Earlier>())
{
    if (RegOpenKeyExW (HKEY_CURRENT_USER, userShellFolders, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &earlier->key) != ERROR_SUCCESS)
    {
        earlier->key = nullptr;
        return;
    }

    DWORD size = 0;

    if (RegQueryValueExW (earlier->key, applicationData, nullptr, &earlier->type, nullptr, &size) == ERROR_SUCCESS)
    {
        earlier->value.resize (size);
        RegQueryValueExW (earlier->key, applicationData, nullptr, &earlier->type, earlier->value.data(), &size);
    }

    const auto folder = home.getChildFile ("AppData/Roaming");
    folder.createDirectory();
    const auto path = folder.getFullPathName();
    RegSetValueExW (earlier->key, applicationData, 0, REG_SZ, reinterpret_cast<const BYTE*> (path.toWideCharPointer()),
                    (DWORD) ((path.length() + 1) * sizeof (wchar_t)));
}

ScopedUserHome::~ScopedUserHome()
{
    if (earlier->key == nullptr)
        return;

    if (earlier->value.empty())
        RegDeleteValueW (earlier->key, applicationData);
    else
        RegSetValueExW (earlier->key, applicationData, 0, earlier->type, earlier->value.data(), (DWORD) earlier->value.size());

    RegCloseKey (earlier->key);
}

} // namespace krd::test
