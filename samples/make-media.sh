#!/usr/bin/env bash
# Makes the media the sample project refers to, under FOLDER/Assets, with ffmpeg's generators.
# Copy samples/Sample/Sample.tamber into FOLDER and open (or load and relink) it there: its paths
# point into an "Assets" folder elsewhere, and relinking finds them in FOLDER.
# Usage: samples/make-media.sh FOLDER
set -euo pipefail
folder="${1:?usage: samples/make-media.sh FOLDER}"
media="$folder/Assets/Media"
pictures="$folder/Assets/Pictures"
mkdir -p "$media" "$pictures"

clip() { # name seconds
  ffmpeg -nostdin -loglevel error -y \
    -f lavfi -i "testsrc2=size=320x240:rate=25:duration=$2" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$2" \
    -c:v libx264 -pix_fmt yuv420p -c:a aac -ac 2 -shortest "$media/$1"
}
clip Intro.mp4 6
clip Walk.mp4 8
ffmpeg -nostdin -loglevel error -y -f lavfi -i "sine=frequency=660:sample_rate=48000:duration=8" -ac 2 "$media/Tone.wav"
ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc2=size=720x576" -frames:v 1 "$pictures/One.png"
ffmpeg -nostdin -loglevel error -y -f lavfi -i "color=c=navy:size=720x576" -frames:v 1 "$pictures/Two.png"
cat > "$media/Walk.srt" <<'SRT'
1
00:00:01,000 --> 00:00:03,000
Over the bridge

2
00:00:04,000 --> 00:00:06,500
Along the river
SRT
