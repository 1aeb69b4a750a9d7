#!/bin/sh
# Tests and benchmarks talk to this machine alone: every IPv4 address written in their sources (tests/
# and bench/, fixtures and scripts included) is in 127.0.0.0/8 or is 0.0.0.0, so nothing they connect
# to or bind can be another machine. The few other addresses are texts that a test only parses or
# formats and never connects to; each is allowed below by file and address, so a new one anywhere
# else fails here until someone has looked at it.
set -eu
root=$1

# bench/delayed_tree's two addresses exist only inside the two network namespaces it makes, joined to
# each other alone.
allowed='
bench/delayed_tree 10.231.0.1
bench/delayed_tree 10.231.0.2
tests/ftp/socket_control_test.cpp 192.168.1.20
tests/ftp/socket_control_test.cpp 10.0.0.255
tests/ftp/upload_data_connection_test.cpp 10.0.0.7
tests/ftp/upload_data_connection_test.cpp 10.0.0.9
tests/ftp/connect_to_server_test.cpp 10.0.0.5
tests/ftp/connect_to_server_test.cpp 192.0.2.7
tests/engine/upload_prompt_test.cpp 10.0.0.5
tests/ftp/data_connection_choice_test.cpp 10.0.0.7
tests/ftp/data_connection_choice_test.cpp 10.0.0.9
tests/ftp/data_connection_choice_test.cpp 100.127.255.254
tests/ftp/data_connection_choice_test.cpp 100.128.0.1
tests/ftp/data_connection_choice_test.cpp 100.64.0.1
tests/ftp/data_connection_choice_test.cpp 100.64.0.5
tests/ftp/data_connection_choice_test.cpp 169.254.10.20
tests/ftp/data_connection_choice_test.cpp 172.16.0.1
tests/ftp/data_connection_choice_test.cpp 172.16.0.9
tests/ftp/data_connection_choice_test.cpp 172.31.255.254
tests/ftp/data_connection_choice_test.cpp 172.32.0.1
tests/ftp/data_connection_choice_test.cpp 192.0.2.7
tests/ftp/data_connection_choice_test.cpp 192.168.0.2
tests/ftp/data_connection_choice_test.cpp 192.168.1.1
tests/ftp/data_connection_choice_test.cpp 192.168.1.20
tests/ftp/data_connection_choice_test.cpp 198.51.100.3
'

# Prints "file address" for every dotted IPv4 literal in the files named on standard input that is
# neither loopback nor 0.0.0.0. A dotted run of more than four numbers (a version) is no address.
addresses() {
    while IFS= read -r file; do
        grep -oE '(^|[^0-9.])([0-9]{1,3}\.){3}[0-9]{1,3}([^0-9.]|$)' "$file" 2>/dev/null |
            grep -oE '([0-9]{1,3}\.){3}[0-9]{1,3}' |
            grep -vE '^(127\.[0-9]+\.[0-9]+\.[0-9]+|0\.0\.0\.0)$' |
            sed "s|^|${file#"$root"/} |" || true
    done
}

# The matcher itself must see an address that is not loopback and pass one that is.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf 'bind("127.0.0.1"); listen 0.0.0.0; version 1.5.39.2.7; connect("192.168.0.1")\n' >"$scratch/sample.cpp"
root_saved=$root
root=$scratch
found=$(echo "$scratch/sample.cpp" | addresses)
root=$root_saved
if [ "$found" != "sample.cpp 192.168.0.1" ]; then
    echo "the address matcher is broken: it found '$found'" >&2
    exit 1
fi

found=$(find "$root/tests" "$root/bench" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.py' -o -name '*.sh' \
    -o -name '*.txt' -o -name '*.conf' -o -name '*.cmake' -o -perm -u+x \) ! -name loopback_only.sh | sort |
    addresses | sort -u)
status=0
echo "$found" | while IFS= read -r entry; do
    [ -n "$entry" ] || continue
    if ! printf '%s\n' "$allowed" | grep -qxF "$entry"; then
        echo "not a loopback address: $entry" >&2
        exit 1
    fi
done || status=1
[ "$status" -eq 0 ] && echo "every address in the tests and benchmarks is loopback"
exit "$status"
