#pragma once

#include "plus/relay/MediaRelay.h"
#include "tests/plus/relay/FakeVideo.h"
#include "tests/plus/relay/RelayClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace krd::test
{

/** A started relay serving a 3,000,000-byte in-memory video. */
class RelayFixture : public ::testing::Test
{
protected:
    static constexpr juce::int64 videoSize = 3000000;

    void SetUp() override
    {
        startFreshRelay();
    }

    /** A new video and relay, the earlier ones given up. */
    void startFreshRelay()
    {
        video = std::make_shared<FakeVideo> ((size_t) videoSize);
        relay = std::make_unique<plus::MediaRelay> (videoSize, video->fetch());
        ASSERT_TRUE (relay->start().wasOk());
        port = relay->getUrl().getPort();
        path = relay->getUrl().toString (false).fromFirstOccurrenceOf (juce::String (port), false, false).toStdString();
    }

    void TearDown() override
    {
        video->releaseReads();
        relay.reset();
        EXPECT_TRUE (relayThreadsEnded());
    }

    /** True once every relay thread has let go of the video (a minute at most). */
    bool relayThreadsEnded() const
    {
        const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::minutes (1);

        while (video.use_count() > 1 && std::chrono::steady_clock::now() < giveUpAt)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));

        return video.use_count() == 1;
    }

    std::string hostLine() const
    {
        return "Host: 127.0.0.1:" + std::to_string (port) + "\r\n";
    }

    /** A request the relay serves, with these header lines added after Host. */
    std::string request (const std::string& method = "GET", const std::string& extraLines = {}) const
    {
        return method + " " + path + " HTTP/1.1\r\n" + hostLine() + extraLines + "\r\n";
    }

    RelayReply get (const std::string& extraLines = {}) const
    {
        return exchangeWithRelay (port, request ("GET", extraLines));
    }

    std::shared_ptr<FakeVideo> video;
    std::unique_ptr<plus::MediaRelay> relay;
    int port = 0;
    std::string path;
};

} // namespace krd::test
