#!/usr/bin/env bash
# Makes the Club PLUS media of the test backend and the demo into tests/backend/media/: a 3-second
# H.264/AAC MP4 with its moov atom first (so that a player can start before the whole file is
# there) and three JPEG thumbnails of 320 x 180. The files are committed; run this only to
# remake them. It installs the GStreamer tools and encoders it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --media

out=tests/backend/media
mkdir -p "$out"

gst-launch-1.0 -q \
  videotestsrc num-buffers=90 ! video/x-raw,width=320,height=240,framerate=30/1 \
    ! videoconvert ! x264enc bitrate=300 key-int-max=30 ! video/x-h264,profile=main ! h264parse ! mux. \
  audiotestsrc num-buffers=130 samplesperbuffer=1024 ! audio/x-raw,rate=44100,channels=2 \
    ! voaacenc bitrate=96000 ! aacparse ! mux. \
  mp4mux name=mux faststart=true ! filesink location="$out/plus-clip.mp4"

# Test patterns of videotestsrc: smpte, ball, bar.
for picture in 1:0 2:18 3:19; do
  gst-launch-1.0 -q \
    videotestsrc num-buffers=1 pattern="${picture#*:}" ! video/x-raw,width=320,height=180 \
      ! videoconvert ! jpegenc quality=80 ! filesink location="$out/plus-thumbnail-${picture%%:*}.jpg"
done
