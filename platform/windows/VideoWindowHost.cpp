#include "platform/windows/VideoWindowHost.h"

namespace krd
{

VideoWindowHost::VideoWindowHost()
{
    setInterceptsMouseClicks (false, false);
}

void VideoWindowHost::resized()                { followComponent(); }
void VideoWindowHost::parentHierarchyChanged() { followComponent(); }

// The framework moves the window only after this component's own callbacks have run: move it
// now, so that the picture is fitted to the window's new size rather than its old one.
void VideoWindowHost::followComponent()
{
    updateHWNDBounds();

    if (onWindowResized)
        onWindowResized();
}

} // namespace krd
