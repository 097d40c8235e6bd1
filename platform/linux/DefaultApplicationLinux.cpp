#include "platform/DefaultApplication.h"

#include <gio/gio.h>

namespace krd
{

namespace
{
    // GIO picks the desktop's default application for the address and starts it detached, so
    // that no child of ours is left to reap; it says when no application handles the address.
    bool launchDefaultFor (const char* uri)
    {
        GError* error = nullptr;
        const bool launched = g_app_info_launch_default_for_uri (uri, nullptr, &error);

        if (error != nullptr)
            g_error_free (error);

        return launched;
    }
}

bool openUrlInDefaultApplication (const juce::URL& url)
{
    return launchDefaultFor (url.toString (true).toRawUTF8());
}

bool openFolderInDefaultApplication (const juce::File& folder)
{
    auto* file = g_file_new_for_path (folder.getFullPathName().toRawUTF8());
    auto* uri = g_file_get_uri (file);
    const bool launched = launchDefaultFor (uri);
    g_free (uri);
    g_object_unref (file);
    return launched;
}

} // namespace krd
