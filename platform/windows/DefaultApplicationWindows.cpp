#include "platform/DefaultApplication.h"

#include <windows.h>
#include <shlobj.h>

namespace krd
{

// ShellExecute with the "open" verb, through the framework.
bool openUrlInDefaultApplication (const juce::URL& url)
{
    return url.launchInDefaultBrowser();
}

// An Explorer window on the folder's parent with the folder selected.
bool openFolderInDefaultApplication (const juce::File& folder)
{
    auto* item = ILCreateFromPathW (folder.getFullPathName().toWideCharPointer());

    if (item == nullptr)
        return false;

    const auto result = SHOpenFolderAndSelectItems (item, 0, nullptr, 0);
    ILFree (item);
    return SUCCEEDED (result);
}

} // namespace krd
