#!/usr/bin/env bash
# Stops the server that scripts/start-test-server.sh started and removes its folder, databases
# included. Does nothing when none runs; never touches any other Firebird server.
set -euo pipefail

script_name=stop-test-server
# shellcheck source=scripts/test-server-common.sh
source "$(dirname "$0")/test-server-common.sh"

if [ ! -e "$root" ]; then
    say "no test server folder ($root)"
    exit 0
fi

pid=$(recorded_pid)
if [ -n "$pid" ] && is_our_server "$pid"; then
    stop_server "$pid"
    say "stopped server $pid"
else
    say "no server was running"
fi
"${as_root[@]}" rm -rf "$root"
