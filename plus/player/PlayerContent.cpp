#include "plus/player/PlayerContent.h"

#include "plus/catalogue/VideoDuration.h"
#include "plus/media/MediaSource.h"
#include "plus/relay/MediaRelay.h"

#include <cmath>
#include <thread>

namespace krd::plus
{

namespace
{
const juce::Colour background (0xff07090c);
const juce::Colour barColour (0xff161c22);
const juce::Colour textColour (0xffedf0f2);
const juce::Colour caption (0xff98a5b0);
const juce::Colour accent (0xffff792b);
const juce::Colour buttonColour (0xff11161c);
const juce::Colour sliderBackground (0xff303c47);

constexpr int barHeight = 96;
constexpr int ticksPerAccessCheck = 60; // 15 s of 250 ms ticks

// Runs `work` on a thread of its own and hands its result to `apply` on the message thread,
// unless the content has gone by then. The thread holds the source, never the content.
void runDetached (juce::Component::SafePointer<PlayerContent> owner, std::shared_ptr<MediaSource> source,
                  juce::Result (*work) (MediaSource&), void (*apply) (PlayerContent&, const juce::Result&))
{
    // Detached, so closing the player does not wait for a slow request; the captured shared_ptr
    // keeps the source alive until the work ends. `work` and `apply` are plain function pointers,
    // so the lambdas passed in cannot capture the content by accident.
    std::thread ([owner, source = std::move (source), work, apply]
    {
        const auto result = work (*source);
        juce::MessageManager::callAsync ([owner, result, apply]
        {
            // Looked up only here, on the message thread, where components are deleted, so the
            // content cannot vanish between the test and the call.
            if (auto* content = owner.getComponent())
                apply (*content, result);
        });
    }).detach();
}

bool isHeldDown (const juce::Slider& slider)
{
    return slider.isMouseButtonDown();
}
} // namespace

PlayerContent::PlayerContent (std::shared_ptr<MediaSource> preparedSource, bool useSpanish)
    : source (std::move (preparedSource)), spanish (useSpanish)
{
    look.setColour (juce::TextButton::buttonColourId, buttonColour);
    look.setColour (juce::TextButton::textColourOffId, textColour);
    look.setColour (juce::Slider::thumbColourId, accent);
    look.setColour (juce::Slider::trackColourId, accent);
    look.setColour (juce::Slider::backgroundColourId, sliderBackground);
    setLookAndFeel (&look);
    playButton.setColour (juce::TextButton::buttonColourId, accent);
    playButton.setColour (juce::TextButton::textColourOffId, background);

    for (auto* child : std::initializer_list<juce::Component*> { &video, &playButton, &retryButton, &fullScreenButton,
                                                                &positionSlider, &volumeSlider, &statusLabel,
                                                                &timeLabel, &volumeLabel })
        addAndMakeVisible (child);

    statusLabel.setColour (juce::Label::textColourId, textColour);
    statusLabel.setJustificationType (juce::Justification::centred);
    statusLabel.setInterceptsMouseClicks (false, false); // it lies over most of Retry
    statusLabel.setText (text ("Preparando el vídeo protegido...", "Preparing protected video..."), juce::dontSendNotification);
    timeLabel.setColour (juce::Label::textColourId, caption);
    volumeLabel.setColour (juce::Label::textColourId, caption);
    volumeLabel.setText (text ("Volumen", "Volume"), juce::dontSendNotification);

    playButton.setButtonText (text ("Reproducir", "Play"));
    fullScreenButton.setButtonText (text ("Pantalla completa", "Full screen"));
    retryButton.setButtonText (text ("Reintentar", "Retry"));

    volumeSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    volumeSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    volumeSlider.setRange (0.0, 1.0, 0.01);
    volumeSlider.setValue (0.8, juce::dontSendNotification);
    positionSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    positionSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    positionSlider.setRange (0.0, 1.0);
    positionSlider.setEnabled (false);

    wireCallbacks();

    retryButton.setVisible (false);
    playButton.setEnabled (false);
    setSize (1000, 640);
}

PlayerContent::~PlayerContent()
{
    // Everything that could call back into this object is silenced before the members go: first
    // the timer, then the video's callbacks, then the video and the relay it reads from.
    stopTimer();
    video.onReady = nullptr;
    video.onError = nullptr;
    video.stop();

    if (relay != nullptr)
        relay->stop();

    // `look` is a member and is destroyed before the Component base, which must not be left
    // pointing at it.
    setLookAndFeel (nullptr);
}

void PlayerContent::wireCallbacks()
{
    video.onReady = [this] (bool loaded) { videoReady (loaded); };
    video.onError = [this] { showError (false, {}); };
    playButton.onClick = [this] { togglePlayback(); };
    fullScreenButton.onClick = [this] { if (onToggleFullScreen) onToggleFullScreen(); };
    retryButton.onClick = [this] { retryPlayback(); };
    volumeSlider.onValueChange = [this] { video.setVolume (volumeSlider.getValue()); };

    // While the thumb is dragged, values are ignored here and onDragEnd seeks once at the end,
    // instead of seeking at each mouse move. Changes made without the mouse button, such as by the
    // wheel, seek at once.
    positionSlider.onValueChange = [this]
    {
        if (ready && ! isHeldDown (positionSlider))
            video.seek (positionSlider.getValue());
    };

    positionSlider.onDragEnd = [this]
    {
        if (ready)
            video.seek (positionSlider.getValue());
    };
}

void PlayerContent::startPlayback()
{
    // The video is stopped before its relay, so that it is not left reading from a closed one.
    video.stop();

    if (relay != nullptr)
        relay->stop();

    // The source must have been prepared, since the relay gets the size of the first grant. The
    // reader holds its own shared_ptr, so the source lives as long as the relay can call it.
    relay = std::make_unique<MediaRelay> (source->getFirstSize(), [reader = source] (juce::int64 first, juce::int64 last)
    {
        return reader->read (first, last);
    });

    const auto started = relay->start();
    if (started.failed())
    {
        showError (true, started.getErrorMessage());
        return;
    }

    // Clearing `failed` opens a new attempt: until then showError() and videoReady() ignore what
    // they are told.
    ready = false;
    failed = false;
    video.setVisible (false);
    statusLabel.setText (text ("Cargando vídeo...", "Loading video..."), juce::dontSendNotification);
    statusLabel.setVisible (true);
    retryButton.setVisible (false);

    video.load (relay->getUrl());
    startTimer (250);
}

// A load can finish after the relay or an access check has already failed the attempt; that late
// result must not bring the video back.
void PlayerContent::videoReady (bool loaded)
{
    if (failed)
        return;

    if (! loaded)
    {
        showError (false, {});
        return;
    }

    ready = true;
    video.setVisible (true);
    video.setVolume (volumeSlider.getValue());

    const auto duration = video.getDuration();
    // The duration may not be known yet. The slider then keeps its state, and showTransport() sets
    // the range once a usable value arrives.
    if (std::isfinite (duration) && duration > 0.0)
    {
        positionSlider.setRange (0.0, duration, 0.01);
        positionSlider.setEnabled (true);
    }

    statusLabel.setVisible (false);
    retryButton.setVisible (false);
    playButton.setEnabled (true);
    video.play();
}

void PlayerContent::togglePlayback()
{
    if (! ready)
        return;

    if (video.isPlaying())
    {
        video.pause();
        return;
    }

    // Play at the end starts over. With a duration of 60 s, a position of 59.95 s rewinds, while
    // 59.5 s simply resumes.
    const auto duration = video.getDuration();
    if (duration > 0.0 && video.getCurrentTime() >= duration - 0.1)
        video.seek (0.0);

    video.play();
}

void PlayerContent::showError (bool accessProblem, juce::String message)
{
    if (failed)
        return;

    // Set before the video is stopped, so that a callback caused by stopping it is ignored.
    failed = true;
    ready = false;
    video.stop();
    video.setVisible (false);
    playButton.setEnabled (false);
    positionSlider.setEnabled (false);

    // The text is chosen in order: the caller's message, then the relay's last error, then a
    // general sentence. A video error that was really caused by a failed fetch therefore shows the
    // fetch's reason and not the format advice. `accessProblem` matters only for the general
    // sentence.
    if (message.isEmpty() && relay != nullptr)
        message = relay->getLastError();

    if (message.isEmpty())
        message = accessProblem
            ? text ("No se pudo validar el acceso o se interrumpió la conexión. Comprueba PLUS y vuelve a intentarlo.",
                    "Access could not be validated or the connection was interrupted. Check PLUS and retry.")
            : text ("El sistema no pudo reproducir este formato. Utiliza una versión MP4 H.264/AAC; H.265 requiere soporte del sistema.",
                    "The system could not play this format. Use MP4 H.264/AAC; H.265 requires system support.");

    statusLabel.setText (message, juce::dontSendNotification);
    statusLabel.setVisible (true);
    retryButton.setVisible (true);
    resized();
}

void PlayerContent::timerCallback()
{
    // The relay's errors are found by polling, and the empty message makes showError() take the
    // relay's text. It also clears `ready`, so the transport below is skipped on the same tick.
    if (relay != nullptr && ! failed && relay->getLastError().isNotEmpty())
        showError (true, {});

    if (ready)
        showTransport();

    ++ticks;
    // Ticks are counted while loading and while paused too. A check that is due while another is
    // still running is skipped, and the next chance comes 60 ticks later.
    if (ticks % ticksPerAccessCheck == 0 && ! validating && ! failed)
    {
        validating = true;
        startAccessCheck();
    }
}

void PlayerContent::showTransport()
{
    const auto duration = video.getDuration();
    if (std::isfinite (duration) && duration > 0.0)
    {
        // The range is set again only when the duration changes, not on each tick.
        if (positionSlider.getMaximum() != duration)
            positionSlider.setRange (0.0, duration, 0.01);

        positionSlider.setEnabled (true);
    }

    const auto time = video.getCurrentTime();
    // The thumb is left alone while the user holds it. Without dontSendNotification, each tick
    // would reach onValueChange and seek the video to the place it is already playing.
    if (! isHeldDown (positionSlider) && std::isfinite (time))
        positionSlider.setValue (time, juce::dontSendNotification);

    timeLabel.setText ((time <= 0.0 ? juce::String ("0:00") : formatDuration (time)) + " / "
                           + (duration > 0.0 ? formatDuration (duration) : juce::String ("--:--")),
                       juce::dontSendNotification);
    playButton.setButtonText (video.isPlaying() ? text ("Pausa", "Pause") : text ("Reproducir", "Play"));
}

// prepare() waits for the network, so it runs off the message thread. The button stays disabled
// until onRetryResult().
void PlayerContent::retryPlayback()
{
    if (validating)
        return;

    validating = true;
    retryButton.setEnabled (false);
    runDetached (this, source,
                 [] (MediaSource& media) { return media.prepare(); },
                 [] (PlayerContent& content, const juce::Result& result) { content.onRetryResult (result); });
}

void PlayerContent::onRetryResult (const juce::Result& result)
{
    validating = false;
    retryButton.setEnabled (true);

    if (result.wasOk())
    {
        startPlayback();
        return;
    }

    // The flag is still set from the earlier error, and showError() would drop the new message if
    // it were not cleared first.
    failed = false;
    showError (true, result.getErrorMessage());
}

void PlayerContent::startAccessCheck()
{
    runDetached (this, source,
                 [] (MediaSource& media) { return media.probe(); },
                 [] (PlayerContent& content, const juce::Result& result) { content.onAccessCheckResult (result); });
}

// A retry cannot begin while `validating` is set, so this result never lands on an attempt newer
// than the one it checked.
void PlayerContent::onAccessCheckResult (const juce::Result& result)
{
    validating = false;

    if (result.failed())
        showError (true, result.getErrorMessage());
}

void PlayerContent::paint (juce::Graphics& g)
{
    g.fillAll (background);
    g.setColour (barColour);
    g.fillRect (0, getHeight() - barHeight, getWidth(), barHeight);
}

// At 1000 x 640 the bar takes 96 and the video 544. The bar's inner area then runs from y 552 to
// 632, with the position row in its top 26 pixels and the buttons in its bottom 36. The slider is
// 823 wide, which leaves 5 pixels before the 140 of the time label. The jmax and jmin calls keep
// sizes from going negative in a very small window.
void PlayerContent::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();
    const auto bar = juce::jmin (height, barHeight);
    const auto videoHeight = height - bar;

    video.setBounds (0, 0, width, videoHeight);
    statusLabel.setBounds (50, 50, juce::jmax (0, width - 100), juce::jmax (0, videoHeight - 100));
    retryButton.setBounds (width / 2 - 70, videoHeight - 70, 140, 30);

    juce::Rectangle<int> inner (16, videoHeight + 8, juce::jmax (0, width - 32), juce::jmax (0, bar - 16));
    auto firstRow = inner.removeFromTop (juce::jmin (inner.getHeight(), 26));
    timeLabel.setBounds (firstRow.getRight() - juce::jmin (140, firstRow.getWidth()), firstRow.getY(),
                         juce::jmin (140, firstRow.getWidth()), firstRow.getHeight());
    positionSlider.setBounds (firstRow.withWidth (juce::jmax (0, firstRow.getWidth() - 145)));

    // The fixed widths add up to 540, which fits the 648 left inside a content width of 680.
    auto secondRow = inner.removeFromBottom (juce::jmin (inner.getHeight(), 36));
    playButton.setBounds (secondRow.removeFromLeft (110));
    secondRow.removeFromLeft (20);
    volumeLabel.setBounds (secondRow.removeFromLeft (70));
    volumeSlider.setBounds (secondRow.removeFromLeft (160));
    fullScreenButton.setBounds (secondRow.removeFromRight (180));
}

juce::String PlayerContent::text (const char* spanishText, const char* englishText) const
{
    return juce::String::fromUTF8 (spanish ? spanishText : englishText);
}

} // namespace krd::plus
