#!/bin/sh
# Runs a command on a virtual screen of its own, as a writer's desktop would show it:
#
#   tests/run-on-screen.sh COMMAND [ARGS...]
#
# Starts Xvfb (1280x1024, 24 bits, no window manager, no TCP), points DISPLAY at it, sets
# QT_QPA_PLATFORM=xcb and runs the command; the server ends with the command, whose exit
# status this script returns. Several can run at once: each server picks a free display
# number itself. CMake runs a test this way when it is registered with ON_SCREEN (see
# cmake/FolianterTest.cmake); tests/support/folscreen.h grabs and compares the screen.
set -u
work=$(mktemp -d "${TMPDIR:-/tmp}/folianter-screen.XXXXXX") || exit 1
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!

# Xvfb writes its display number once it accepts clients; a busy machine may
# keep it for a while, so the wait ends only after a minute.
tries=0
while ! grep -q '^[0-9]' "$work/display" 2>/dev/null; do
    if ! kill -0 "$xvfb_pid" 2>/dev/null || [ "$tries" -ge 1200 ]; then
        echo "run-on-screen: Xvfb did not start" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.05
done

DISPLAY=":$(head -n 1 "$work/display")"
QT_QPA_PLATFORM=xcb
export DISPLAY QT_QPA_PLATFORM
"$@"
