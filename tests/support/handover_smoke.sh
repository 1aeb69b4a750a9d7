#!/bin/sh
# The built program started twice, as a user does: the first listens on a socket in a folder only its
# user can enter; a second start with files (their names hold blanks and non-ASCII letters), or
# without any, hands over and ends at once with status 0. A first program killed without cleaning up
# leaves its socket file behind: the next start takes it over. The program removes its socket when it
# ends; without XDG_RUNTIME_DIR the socket folder is a private one in the temporary folder. More files
# than one hand-over may carry are refused. A socket folder open to others is not used.
set -eu
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
tmp=$(mktemp -d)
first=""
cleanup() {
    [ -n "$first" ] && kill -KILL "$first" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
export XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_RUNTIME_DIR="$tmp/runtime" HOME="$tmp" \
    TMPDIR="$tmp/temporary" QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -m 1777 "$TMPDIR"
socket="$XDG_RUNTIME_DIR/dropvane/handover.socket"
file="$tmp/Grüße an Zoë.txt"
echo one >"$file"

fail() {
    echo "$1"
    exit 1
}

# True when a program listens on the socket $1 (a stale socket file refuses the connection).
listening() {
    /usr/bin/python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).connect(sys.argv[1])' "$1" 2>/dev/null
}

# Starts the first program in the background and waits until it listens, so the starts that follow
# do not race it for a stale socket.
start_first() {
    "$exe" >"$tmp/first.log" 2>&1 &
    first=$!
    for _ in $(seq 50); do
        listening "$1" && return 0
        sleep 0.1
    done
    fail "the first program does not listen at $1"
}

# A second start, from the folder $from, must end by itself within 10 seconds, with status 0.
from=$tmp
second_start() {
    status=0
    (cd "$from" && exec timeout 10 "$exe" "$@") >"$tmp/second.log" 2>&1 || status=$?
    [ "$status" -eq 0 ] || { cat "$tmp/second.log"; fail "a second start ($*) ended with status $status"; }
}

end_first() {
    kill -TERM "$first"
    status=0
    wait "$first" || status=$?
    first=""
    [ "$status" -eq 0 ] || fail "the first program ended with status $status"
    [ ! -e "$1" ] || fail "the program left its socket $1 behind"
}

start_first "$socket"
[ "$(stat -c %a "$XDG_RUNTIME_DIR/dropvane")" = 700 ] || fail "the socket folder is not 0700"
[ "$(stat -c %a "$socket")" = 600 ] || fail "the socket is not 0600"
second_start "Grüße an Zoë.txt"
second_start "$file"
second_start
# More files than one hand-over carries: refused by the second start itself, with status 1.
mkdir "$tmp/many"
# shellcheck disable=SC2046
(cd "$tmp/many" && touch $(seq 16385))
status=0
# shellcheck disable=SC2046
(cd "$tmp/many" && exec timeout 10 "$exe" $(seq 16385)) >"$tmp/second.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "a start with too many files ended with status $status"
grep -q "too many files" "$tmp/second.log" || fail "a start with too many files did not say why"
kill -0 "$first" || fail "the first program ended after a hand-over"

# Killed: the socket file stays, with no one listening.
kill -KILL "$first"
wait "$first" || true
first=""
[ -S "$socket" ] && ! listening "$socket" || fail "the killed program left no stale socket; that case is not tested"
start_first "$socket"
second_start "$file"
end_first "$socket"

unset XDG_RUNTIME_DIR
private="$TMPDIR/dropvane-$(id -u)"
start_first "$private/handover.socket"
[ "$(stat -c %a "$private")" = 700 ] || fail "the private folder in the temporary folder is not 0700"
second_start "$file"
end_first "$private/handover.socket"
# A socket folder that others may enter is not used: the program runs on its own and says why.
export XDG_RUNTIME_DIR="$tmp/open-runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir "$XDG_RUNTIME_DIR/dropvane"
chmod 755 "$XDG_RUNTIME_DIR/dropvane"
"$exe" >"$tmp/alone.log" 2>&1 &
first=$!
for _ in $(seq 50); do
    grep -q "runs without taking files from later starts" "$tmp/alone.log" && break
    sleep 0.1
done
grep -q "runs without taking files from later starts" "$tmp/alone.log" || fail "a program without hand-over did not say so"
kill -0 "$first" || fail "a program without hand-over did not run"
end_first "$XDG_RUNTIME_DIR/dropvane/handover.socket"
echo "handover smoke: a second start handed over and ended, a stale socket was taken over"
