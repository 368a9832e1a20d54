#!/usr/bin/env bash
# Stops the server that scripts/start-test-server.sh started and removes its folder, databases
# included. Does nothing when none runs; never touches any other Firebird server.
set -euo pipefail

root=${CATALOGUE_TEST_SERVER_ROOT:-/tmp/catalogue-test-server-$(id -u)}
pid_file=$root/firebird.pid

say() { echo "stop-test-server: $*" >&2; }

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo -n)
fi

is_our_server() { [ "$(tr '\0' ' ' 2>/dev/null <"/proc/$1/cmdline")" = "/usr/sbin/firebird " ]; }

if [ ! -e "$root" ]; then
    say "no test server folder ($root)"
    exit 0
fi

pid=$(cat "$pid_file" 2>/dev/null || true)
if [ -n "$pid" ] && is_our_server "$pid"; then
    "${as_root[@]}" kill -TERM "$pid"
    # Firebird closes its databases on SIGTERM; give it time before forcing it.
    for _ in $(seq 1 150); do
        is_our_server "$pid" || break
        sleep 0.1
    done
    if is_our_server "$pid"; then
        say "server $pid ignored SIGTERM; killing it"
        "${as_root[@]}" kill -KILL "$pid"
    fi
    say "stopped server $pid"
else
    say "no server was running"
fi
"${as_root[@]}" rm -rf "$root"
