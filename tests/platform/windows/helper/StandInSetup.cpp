// A stand-in Inno Setup installer for the download tasks' tests. It carries the mark the
// installation looks for and ignores its switches; KRD_STAND_IN_SETUP, inherited from the test,
// says what to do: "N" exits with code N, "N MS FILE" writes FILE once started and exits with N
// after MS milliseconds.
#include <windows.h>

#include <cstdlib>
#include <sstream>
#include <string>

// External, so that it stays in the file, where the installation searches for it.
extern const char innoSetupMark[];
const char innoSetupMark[] = "Inno Setup Setup Data (5.5.7)";

namespace
{
    // Written beside it, then renamed: the test sees the file only once it is whole.
    void noteStarted (const std::string& path)
    {
        const auto part = path + ".part";
        const auto file = CreateFileA (part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        WriteFile (file, "started", 7, &written, nullptr);
        CloseHandle (file);
        MoveFileExA (part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
}

int main()
{
    const char* behaviour = std::getenv ("KRD_STAND_IN_SETUP");
    std::istringstream words (behaviour != nullptr ? behaviour : "");
    int exitCode = 0, lingerMs = 0;
    std::string started;
    words >> exitCode >> lingerMs;
    std::getline (words >> std::ws, started);

    if (! started.empty())
        noteStarted (started);

    Sleep ((DWORD) lingerMs);
    return exitCode;
}
