# Sourced, not run, by start-test-server.sh, stop-test-server.sh and restart-test-server.sh: where
# the private test server's root lies, how to run commands as root and as `firebird`, and the steps
# the three share. The sourcing script sets script_name first: its messages on stderr begin with it.
# shellcheck shell=bash

root=${CATALOGUE_TEST_SERVER_ROOT:-/tmp/catalogue-test-server-$(id -u)}
server=$root/server # the server's private root, owned by `firebird`
pid_file=$root/firebird.pid
server_log=$root/server.log

# shellcheck disable=SC2154 # script_name comes from the sourcing script
say() { echo "$script_name: $*" >&2; }
fail() {
    local message=$*
    # start-test-server.sh holds SYSDBA's fresh password here; no message shows it.
    [ -z "${password:-}" ] || message=${message//"$password"/<password>}
    say "$message"
    exit 1
}

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo -n)
fi
# Running the server as `firebird` takes root, or sudo that asks no password.
require_root() {
    [ ${#as_root[@]} -eq 0 ] || sudo -n true 2>/dev/null ||
        fail "needs root or password-less sudo to run the server as user 'firebird'"
}

# Runs a command as `firebird` with a clean environment that points Firebird at the private root.
as_firebird_cmd=(setpriv --reuid=firebird --regid=firebird --init-groups
    env -i PATH=/usr/sbin:/usr/bin:/bin LANG=C FIREBIRD="$server" FIREBIRD_LOCK="$server/lock"
    FIREBIRD_TMP="$server/tmp")
as_firebird() { "${as_root[@]}" "${as_firebird_cmd[@]}" "$@"; }

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

is_our_server() { [ "$(tr '\0' ' ' 2>/dev/null <"/proc/$1/cmdline")" = "/usr/sbin/firebird " ]; }

# The pid that the last start on this root wrote, empty when there is none.
recorded_pid() { cat "$pid_file" 2>/dev/null || true; }

# Stops server $1 and waits until it is gone.
stop_server() {
    local pid=$1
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
}

# Starts the server on the private root in the background, its output added to the server log.
# setsid detaches the server from this shell's session; the pid written is the server's own,
# since every later step execs in place. ($$ and $@ belong to the inner shell.)
launch_server() {
    # shellcheck disable=SC2016
    "${as_root[@]}" setsid sh -c 'echo $$ >"$1" && shift && exec "$@"' sh "$pid_file" \
        "${as_firebird_cmd[@]}" /usr/sbin/firebird </dev/null >>"$server_log" 2>&1 &
}

# Waits up to 10 s for the server just launched to listen on port $1; the caller checks whether it does.
wait_until_listening() {
    for _ in $(seq 1 100); do
        listening "$1" && break
        [ -n "$(jobs -rp)" ] || break # the server (or sudo before it) has exited
        sleep 0.1
    done
}
