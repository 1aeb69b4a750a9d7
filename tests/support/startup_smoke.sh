#!/bin/sh
# Starts the program offscreen with empty settings, lets it show its main window, then asks it to end
# the way a desktop session does at logout (SIGTERM). It must end by itself, with status 0, having
# written its settings file.
set -eu
exe=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# A runtime folder of its own, so a Dropvane the user runs does not take this start's place.
export XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_RUNTIME_DIR="$tmp/runtime" HOME="$tmp" \
    QT_QPA_PLATFORM=offscreen
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$exe" &
pid=$!
sleep 1
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
test "$status" -eq 0 || { echo "the program ended with status $status"; exit 1; }
settings="$tmp/config/Dropvane/Dropvane.ini"
test -f "$settings" || { echo "the program wrote no settings file at $settings"; exit 1; }
grep -q '^dummy=server' "$settings" || { echo "the settings file lacks the ServerNames placeholder"; exit 1; }
grep -q '^LastServer=' "$settings" || { echo "the program did not save LastServer when it ended"; exit 1; }
echo "startup smoke: the program started, showed its window and ended cleanly"
