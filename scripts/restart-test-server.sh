#!/usr/bin/env bash
# Stops the server that scripts/start-test-server.sh started and starts it again on the same root:
# same port, same SYSDBA password, its databases kept. Tests that are about a server going away
# and coming back run it; the server's clients see their connections die in between.
# Exits non-zero, saying why on stderr, when there is no such server or it does not come back.
set -euo pipefail

root=${CATALOGUE_TEST_SERVER_ROOT:-/tmp/catalogue-test-server-$(id -u)}
server=$root/server
pid_file=$root/firebird.pid
server_log=$root/server.log
cd /

say() { echo "restart-test-server: $*" >&2; }
fail() {
    say "$*"
    exit 1
}

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    sudo -n true 2>/dev/null || fail "needs root or password-less sudo to run the server as user 'firebird'"
    as_root=(sudo -n)
fi
as_firebird_cmd=(setpriv --reuid=firebird --regid=firebird --init-groups
    env -i PATH=/usr/sbin:/usr/bin:/bin LANG=C FIREBIRD="$server" FIREBIRD_LOCK="$server/lock"
    FIREBIRD_TMP="$server/tmp")

is_our_server() { [ "$(tr '\0' ' ' 2>/dev/null <"/proc/$1/cmdline")" = "/usr/sbin/firebird " ]; }
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

pid=$(cat "$pid_file" 2>/dev/null || true)
[ -n "$pid" ] && is_our_server "$pid" || fail "no test server runs on $root"
port=$("${as_root[@]}" sed -n 's/^RemoteServicePort = //p' "$server/firebird.conf")
[ -n "$port" ] || fail "no port in $server/firebird.conf"

"${as_root[@]}" kill -TERM "$pid"
for _ in $(seq 1 150); do
    is_our_server "$pid" || break
    sleep 0.1
done
if is_our_server "$pid"; then
    say "server $pid ignored SIGTERM; killing it"
    "${as_root[@]}" kill -KILL "$pid"
fi
for _ in $(seq 1 100); do
    listening "$port" || break
    sleep 0.1
done

# shellcheck disable=SC2016
"${as_root[@]}" setsid sh -c 'echo $$ >"$1" && shift && exec "$@"' sh "$pid_file" \
    "${as_firebird_cmd[@]}" /usr/sbin/firebird </dev/null >>"$server_log" 2>&1 &
for _ in $(seq 1 100); do
    listening "$port" && break
    [ -n "$(jobs -rp)" ] || break # the server (or sudo before it) has exited
    sleep 0.1
done
listening "$port" || fail "the server did not come back on 127.0.0.1:$port: $(tail -n 5 "$server_log")"
say "restarted on 127.0.0.1:$port"
