#include "platform/MediaEngine.h"
#include "platform/linux/VideoPictureView.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <utility>

namespace krd
{

namespace
{
bool gstreamerStarted()
{
    static const bool started = gst_init_check (nullptr, nullptr, nullptr) != FALSE;
    return started;
}

// The default audio output; a machine without a usable one gets a sink that drops the sound at
// the clock's pace, so that the video still plays.
GstElement* makeAudioSink()
{
    if (auto* sink = gst_element_factory_make ("autoaudiosink", nullptr))
    {
        const auto opened = gst_element_set_state (sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
        gst_element_set_state (sink, GST_STATE_NULL);

        if (opened)
            return sink;

        gst_object_unref (sink);
    }

    auto* silent = gst_element_factory_make ("fakesink", nullptr);
    if (silent != nullptr)
        g_object_set (silent, "sync", TRUE, nullptr);

    return silent;
}

GstElement* makeVideoSink()
{
    auto* sink = gst_element_factory_make ("appsink", nullptr);
    if (sink == nullptr)
        return nullptr;

    auto* caps = gst_caps_new_simple ("video/x-raw", "format", G_TYPE_STRING, "BGRA", nullptr);
    g_object_set (sink, "caps", caps, "max-buffers", 2, "drop", TRUE, "sync", TRUE, nullptr);
    gst_caps_unref (caps);
    return sink;
}

double secondsOf (gint64 nanoseconds)
{
    return (double) nanoseconds / (double) GST_SECOND;
}

// The furthest a seek goes while the duration is unknown: about 31 years, whose nanoseconds
// still fit GStreamer's 64-bit count.
constexpr double longestSeek = 1.0e9;

// A decoder fed a single picture (a JPEG, a PNG...): its input is an image without a frame rate.
bool decodesStillPicture (GstElement* element)
{
    auto* factory = gst_element_get_factory (element);
    const auto* kind = factory != nullptr ? gst_element_factory_get_metadata (factory, GST_ELEMENT_METADATA_KLASS) : nullptr;

    if (kind == nullptr || std::strstr (kind, "Decoder") == nullptr)
        return false;

    auto* pad = gst_element_get_static_pad (element, "sink");
    if (pad == nullptr)
        return false;

    auto* caps = gst_pad_get_current_caps (pad);
    gst_object_unref (pad);
    bool still = false;

    if (caps != nullptr && gst_caps_get_size (caps) > 0)
    {
        const auto* format = gst_caps_get_structure (caps, 0);
        gint frames = 0, seconds = 1;
        still = g_str_has_prefix (gst_structure_get_name (format), "image/")
             && ! (gst_structure_get_fraction (format, "framerate", &frames, &seconds) && frames > 0);
    }

    if (caps != nullptr)
        gst_caps_unref (caps);

    return still;
}

bool anyDecodesStillPicture (GstBin* bin)
{
    auto* elements = gst_bin_iterate_recurse (bin);
    GValue item = G_VALUE_INIT;
    bool found = false;

    for (auto step = gst_iterator_next (elements, &item); ! found && step != GST_ITERATOR_DONE && step != GST_ITERATOR_ERROR;
         step = gst_iterator_next (elements, &item))
    {
        if (step == GST_ITERATOR_RESYNC)
        {
            gst_iterator_resync (elements);
            continue;
        }

        found = decodesStillPicture (GST_ELEMENT (g_value_get_object (&item)));
        g_value_reset (&item);
    }

    g_value_unset (&item);
    gst_iterator_free (elements);
    return found;
}

// A source to play has a moving picture: sound alone or a still picture is a format error, as it
// is for the Windows engine.
bool showsVideo (GstElement* pipeline)
{
    gint videoStreams = 0;
    g_object_get (pipeline, "n-video", &videoStreams, nullptr);
    return videoStreams > 0 && ! anyDecodesStillPicture (GST_BIN (pipeline));
}

class GStreamerEngine;

// The engines alive, each under a number never given twice. The pipeline's threads reach an
// engine only through this table and under its lock: GStreamer may still run a bus handler it
// picked up just before the engine removed it, and it hands the engine to its threads through
// GLib's futex locks, which ThreadSanitizer cannot see. The table's lock orders an engine's
// making, its callbacks and its end by a lock of the program's own.
struct LiveEngines
{
    std::mutex lock;
    std::map<gsize, GStreamerEngine*> byNumber;
    gsize lastNumber = 0;
};

// Never destroyed: an exit() while a video plays (Xlib's, when the display connection breaks)
// runs the static destructors while the pipeline's threads still look engines up.
LiveEngines& liveEngines()
{
    static auto* engines = new LiveEngines();
    return *engines;
}

// Runs `work` on the engine of this number, under the table's lock; nothing once it has gone.
template <typename Work>
void withLiveEngine (gpointer number, Work&& work)
{
    auto& engines = liveEngines();
    const std::lock_guard<std::mutex> hold (engines.lock);
    const auto found = engines.byNumber.find (GPOINTER_TO_SIZE (number));

    if (found != engines.byNumber.end())
        work (*found->second);
}

// A GStreamer playbin: sound to the default output, pictures into an app sink as BGRA, copied out
// of each sample (a sample held across a flushing seek is not allowed) and painted by the host.
class GStreamerEngine final : public MediaEngine
{
public:
    explicit GStreamerEngine (EventHandler handler) : onEvent (std::move (handler))
    {
        if (! gstreamerStarted())
            return;

        playbin = gst_element_factory_make ("playbin", nullptr);
        if (playbin == nullptr)
            return;

        gst_object_ref_sink (playbin);

        auto* videoSink = makeVideoSink();
        auto* audioSink = makeAudioSink();

        if (videoSink == nullptr || audioSink == nullptr)
        {
            if (videoSink != nullptr) gst_object_unref (videoSink);
            if (audioSink != nullptr) gst_object_unref (audioSink);
            gst_object_unref (playbin);
            playbin = nullptr;
            return;
        }

        enrol();

        GstAppSinkCallbacks callbacks {};
        callbacks.new_preroll = onNewPreroll;
        callbacks.new_sample = onNewSample;
        gst_app_sink_set_callbacks (GST_APP_SINK (videoSink), &callbacks, GSIZE_TO_POINTER (number), nullptr);
        g_object_set (playbin, "video-sink", videoSink, "audio-sink", audioSink, nullptr);

        auto* bus = gst_element_get_bus (playbin);
        gst_bus_set_sync_handler (bus, onBusMessage, GSIZE_TO_POINTER (number), nullptr);
        gst_object_unref (bus);
    }

    ~GStreamerEngine() override
    {
        if (playbin == nullptr)
            return;

        // A callback under way ends first; later ones, the pipeline's last among them, find nothing.
        withdraw();
        gst_element_set_state (playbin, GST_STATE_NULL);
        auto* bus = gst_element_get_bus (playbin);
        gst_bus_set_sync_handler (bus, nullptr, nullptr, nullptr);
        gst_object_unref (bus);
        gst_object_unref (playbin);
    }

    bool isUsable() const { return playbin != nullptr; }

    bool setSource (const juce::URL& url) override
    {
        const auto text = url.toString (true);

        if (! gst_uri_is_valid (text.toRawUTF8()))
            return false;

        g_object_set (playbin, "uri", text.toRawUTF8(), nullptr);
        return gst_element_set_state (playbin, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
    }

    void play() override
    {
        paused = false;
        gst_element_set_state (playbin, GST_STATE_PLAYING);
    }

    void pause() override
    {
        paused = true;
        gst_element_set_state (playbin, GST_STATE_PAUSED);
    }

    bool isPaused() override { return paused; }
    bool isEnded() override  { return ended; }

    double getDuration() override
    {
        gint64 duration = 0;

        if (gst_element_query_duration (playbin, GST_FORMAT_TIME, &duration) && duration >= 0)
            return secondsOf (duration);

        return std::numeric_limits<double>::quiet_NaN();
    }

    double getCurrentTime() override
    {
        if (ended)
        {
            const auto duration = getDuration();
            return std::isfinite (duration) ? duration : lastPosition;
        }

        gint64 position = 0;

        if (gst_element_query_position (playbin, GST_FORMAT_TIME, &position) && position >= 0)
            lastPosition = secondsOf (position);

        return lastPosition;
    }

    void setCurrentTime (double seconds) override
    {
        if (! std::isfinite (seconds))
            return;

        const auto duration = getDuration();
        seconds = juce::jlimit (0.0, std::isfinite (duration) && duration > 0.0 ? duration : longestSeek, seconds);
        const auto flags = (GstSeekFlags) (GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);

        if (gst_element_seek_simple (playbin, GST_FORMAT_TIME, flags, (gint64) (seconds * GST_SECOND)))
        {
            ended = false;
            lastPosition = seconds;
        }
    }

    void setVolume (double volume) override
    {
        g_object_set (playbin, "volume", juce::jlimit (0.0, 1.0, volume), nullptr);
    }

    bool getNativeVideoSize (int& width, int& height) override
    {
        if (videoWidth <= 0 || videoHeight <= 0)
            return false;

        width = videoWidth;
        height = videoHeight;
        return true;
    }

    std::unique_ptr<juce::Component> takeHost() override { return std::move (ownHost); }

    // The host letterboxes whatever it paints: only a new picture needs handing over.
    void updatePicture() override
    {
        if (host != nullptr && copyPicture (shown))
            host->show (shown);
    }

private:
    using Picture = VideoPictureView::Picture;

    // Moves the newest decoded picture into `picture`; false when none came since the last call.
    bool copyPicture (Picture& picture)
    {
        const std::lock_guard<std::mutex> hold (pictureLock);
        picturePosted = false;

        if (! pictureWaiting)
            return false;

        picture.width = latest.width;
        picture.height = latest.height;
        picture.pixels.swapWith (latest.pixels);
        pictureWaiting = false;
        return true;
    }

    void enrol()
    {
        auto& engines = liveEngines();
        const std::lock_guard<std::mutex> hold (engines.lock);
        number = ++engines.lastNumber;
        engines.byNumber[number] = this;
    }

    void withdraw()
    {
        auto& engines = liveEngines();
        const std::lock_guard<std::mutex> hold (engines.lock);
        engines.byNumber.erase (number);
    }

    static GstFlowReturn onNewPreroll (GstAppSink* sink, gpointer number)
    {
        return keep (gst_app_sink_pull_preroll (sink), number);
    }

    static GstFlowReturn onNewSample (GstAppSink* sink, gpointer number)
    {
        return keep (gst_app_sink_pull_sample (sink), number);
    }

    // Streaming thread: copies the picture out and lets the owner know, once until it takes it.
    static GstFlowReturn keep (GstSample* sample, gpointer number)
    {
        if (sample == nullptr)
            return GST_FLOW_OK;

        GstVideoInfo info;
        GstVideoFrame frame;
        auto* caps = gst_sample_get_caps (sample);
        auto* buffer = gst_sample_get_buffer (sample);

        if (caps != nullptr && buffer != nullptr && gst_video_info_from_caps (&info, caps)
            && gst_video_frame_map (&frame, &info, buffer, GST_MAP_READ))
        {
            withLiveEngine (number, [&frame] (GStreamerEngine& engine) { engine.storePicture (frame); });
            gst_video_frame_unmap (&frame);
        }

        gst_sample_unref (sample);
        return GST_FLOW_OK;
    }

    void storePicture (const GstVideoFrame& frame)
    {
        const auto width = GST_VIDEO_FRAME_WIDTH (&frame);
        const auto height = GST_VIDEO_FRAME_HEIGHT (&frame);
        const auto stride = GST_VIDEO_FRAME_PLANE_STRIDE (&frame, 0);
        const auto* source = static_cast<const juce::uint8*> (GST_VIDEO_FRAME_PLANE_DATA (&frame, 0));
        const auto rowBytes = (size_t) width * 4;
        bool announce = false;

        {
            const std::lock_guard<std::mutex> hold (pictureLock);
            latest.width = width;
            latest.height = height;
            latest.pixels.setSize (rowBytes * (size_t) height);
            auto* destination = static_cast<juce::uint8*> (latest.pixels.getData());

            for (int row = 0; row < height; ++row)
                std::memcpy (destination + rowBytes * (size_t) row, source + (size_t) stride * (size_t) row, rowBytes);

            pictureWaiting = true;
            announce = ! std::exchange (picturePosted, true);
        }

        videoWidth = width;
        videoHeight = height;

        if (announce)
            onEvent (Event::newPicture);
    }

    // Any thread of the pipeline: only flags and posted events. The pipeline is looked at before
    // the table's lock is taken: its own locks must never wait on the table's.
    static GstBusSyncReply onBusMessage (GstBus*, GstMessage* message, gpointer number)
    {
        const auto type = GST_MESSAGE_TYPE (message);
        const auto* source = GST_MESSAGE_SRC (message);
        const auto hasVideo = type == GST_MESSAGE_ASYNC_DONE && source != nullptr && GST_IS_PIPELINE (source)
                           && showsVideo (GST_ELEMENT (source));
        withLiveEngine (number, [type, hasVideo] (GStreamerEngine& engine) { engine.handleBusMessage (type, hasVideo); });
        gst_message_unref (message);
        return GST_BUS_DROP;
    }

    void handleBusMessage (GstMessageType type, bool hasVideo)
    {
        switch (type)
        {
            case GST_MESSAGE_ERROR:
                reportError();
                break;
            case GST_MESSAGE_EOS:
                ended = true;
                break;
            case GST_MESSAGE_ASYNC_DONE:
                // The first preroll: the streams, the duration and the picture size are known.
                if (! metadataLoaded.exchange (true))
                {
                    if (hasVideo)
                        onEvent (Event::loadedMetadata);
                    else
                        reportError();
                }
                break;
            default:
                break;
        }
    }

    // Several elements may fail at once; the pipeline is dead after the first.
    void reportError()
    {
        if (! errorReported.exchange (true))
            onEvent (Event::error);
    }

    std::unique_ptr<VideoPictureView> ownHost = std::make_unique<VideoPictureView>();
    juce::Component::SafePointer<VideoPictureView> host { ownHost.get() };
    Picture shown;
    EventHandler onEvent;
    GstElement* playbin = nullptr;
    gsize number = 0; // in the table of live engines
    std::atomic<bool> metadataLoaded { false }, errorReported { false }, ended { false };
    std::atomic<int> videoWidth { 0 }, videoHeight { 0 };
    bool paused = true;
    double lastPosition = 0.0;
    std::mutex pictureLock;
    Picture latest;
    bool pictureWaiting = false, picturePosted = false;
};
} // namespace

std::unique_ptr<MediaEngine> createMediaEngine (MediaEngine::EventHandler onEvent)
{
    auto engine = std::make_unique<GStreamerEngine> (std::move (onEvent));

    if (! engine->isUsable())
        return nullptr;

    return engine;
}

} // namespace krd
