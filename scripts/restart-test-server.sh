#!/usr/bin/env bash
# Stops the server that scripts/start-test-server.sh started and starts it again on the same root:
# same port, same SYSDBA password, its databases kept. Tests that are about a server going away
# and coming back run it; the server's clients see their connections die in between.
# Exits non-zero, saying why on stderr, when there is no such server or it does not come back.
set -euo pipefail

script_name=restart-test-server
# shellcheck source=scripts/test-server-common.sh
source "$(dirname "$0")/test-server-common.sh"
cd /

require_root

pid=$(recorded_pid)
if [ -z "$pid" ] || ! is_our_server "$pid"; then
    fail "no test server runs on $root"
fi
port=$("${as_root[@]}" sed -n 's/^RemoteServicePort = //p' "$server/firebird.conf")
[ -n "$port" ] || fail "no port in $server/firebird.conf"

stop_server "$pid"
for _ in $(seq 1 100); do
    listening "$port" || break
    sleep 0.1
done

launch_server
wait_until_listening "$port"
listening "$port" || fail "the server did not come back on 127.0.0.1:$port: $(tail -n 5 "$server_log")"
say "restarted on 127.0.0.1:$port"
