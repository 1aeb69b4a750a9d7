#!/bin/sh
# Runs a command on a fresh virtual X display (Xvfb, 1024 x 768) with a window manager (openbox) that
# frames its windows as a desktop does, and Qt drawing on that display. Ends with the command's status.
set -eu
# A sanitizer build's leak checker leaves out what the X display's libraries keep.
LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan_x11.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS
exec xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
openbox >/dev/null 2>&1 &
wm=$!
# The window manager names itself on the root window once it manages windows.
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ]; then
        echo "openbox did not start" >&2
        kill "$wm" 2>/dev/null || true
        exit 1
    fi
    sleep 0.1
done
status=0
QT_QPA_PLATFORM=xcb "$@" || status=$?
kill "$wm" 2>/dev/null || true
exit "$status"' sh "$@"
