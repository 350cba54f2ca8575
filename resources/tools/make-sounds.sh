#!/bin/sh
# Makes the program's sounds with sox: 16-bit mono PCM at 22,050 Hz.
# Run it from anywhere: sh resources/tools/make-sounds.sh
set -eu
out="$(dirname "$0")/../sounds"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fmt="-r 22050 -c 1 -b 16"

# A shutter: a sharp click as it opens, a short rattle, a softer click as it closes.
sox -R -n $fmt "$tmp/open.wav" synth 0.012 whitenoise fade q 0.001 0.012 0.010 gain -6 highpass 1500
sox -R -n $fmt "$tmp/rattle.wav" synth 0.045 brownnoise fade q 0.002 0.045 0.040 bandpass 900 400 gain -14
sox -R -n $fmt "$tmp/close.wav" synth 0.020 whitenoise fade q 0.001 0.020 0.018 lowpass 3500 gain -7
sox -R -n $fmt "$tmp/tail.wav" trim 0 0.05
sox -R -D "$tmp/open.wav" "$tmp/rattle.wav" "$tmp/close.wav" "$tmp/tail.wav" $fmt "$out/camera-click.wav" norm -3
