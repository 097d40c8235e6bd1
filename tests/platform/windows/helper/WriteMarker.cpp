// A stand-in Windows installer for the update launcher's tests: started without arguments, it
// writes "started" into a file named after itself with ".started" added, then exits.
#include <windows.h>

#include <string>

int main (int argc, char**)
{
    wchar_t path[MAX_PATH];
    const auto length = GetModuleFileNameW (nullptr, path, MAX_PATH);
    const auto marker = std::wstring (path, length) + L".started";
    const std::string text = argc == 1 ? "started" : "started with arguments";

    // Written beside it, then renamed: the test reads the marker as soon as it appears.
    const auto part = marker + L".part";
    const auto file = CreateFileW (part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile (file, text.data(), (DWORD) text.size(), &written, nullptr);
    CloseHandle (file);
    return MoveFileExW (part.c_str(), marker.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
