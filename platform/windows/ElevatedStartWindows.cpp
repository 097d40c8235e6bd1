#include "platform/ElevatedStart.h"

#include <windows.h>
#include <shellapi.h>

namespace krd
{

// The elevation prompt comes with the "runas" verb; ShellExecuteW reports success with a value
// above 32, and a declined prompt or a refused file with 32 or less.
bool startElevated (const juce::File& program)
{
    const auto path = program.getFullPathName();
    const auto started = ShellExecuteW (nullptr, L"runas", path.toWideCharPointer(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR> (started) > 32;
}

} // namespace krd
