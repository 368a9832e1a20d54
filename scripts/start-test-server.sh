#!/usr/bin/env bash
# Starts a private Firebird 3 server on loopback for the tests that are about the server.
#
# It runs Debian's /usr/sbin/firebird as the package's own user `firebird`, but with a private
# root (firebird.conf, security database, lock and temp folders) under $CATALOGUE_TEST_SERVER_ROOT,
# so it needs no init system, leaves the system's server and its SYSDBA password alone, and can
# run beside it. The port is 3050 when free, else the next free one up to 3099
# ($CATALOGUE_TEST_SERVER_PORT forces one). SYSDBA gets a fresh random password each start.
#
# On success: writes <root>/server.env (mode 0600) and prints the same export lines on stdout:
#   CATALOGUE_TEST_SERVER_HOST      host/port to put before ":<path>" in a database name
#   CATALOGUE_TEST_SERVER_DIR       a folder where the server can create database files
#   CATALOGUE_TEST_SERVER_USER      SYSDBA
#   CATALOGUE_TEST_SERVER_PASSWORD  its password
#   CATALOGUE_TEST_SERVER_ROOT      the root, so that restart and stop find this server
# $CATALOGUE_TEST_SERVER_WIRE_CRYPT, when set (Required, Enabled or Disabled), sets the server's WireCrypt:
# a test of a server that does not encrypt its link starts one of its own with Disabled.
# Messages go to stderr. When no server can be started it says why and exits non-zero.
# Running it again while its server is up only prints the lines again.
set -euo pipefail

script_name=start-test-server
script_dir=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/test-server-common.sh
source "$script_dir/test-server-common.sh"
databases=$root/databases
env_file=$root/server.env
cd / # the server and the tools run as `firebird`, which may not enter the caller's folder

require_root

server_alive() {
    [ -f "$pid_file" ] && [ -f "$env_file" ] || return 1
    local pid
    pid=$(cat "$pid_file")
    [ -n "$pid" ] && is_our_server "$pid"
}

if server_alive; then
    say "already running ($env_file)"
    cat "$env_file"
    exit 0
fi

[ -x /usr/sbin/firebird ] || fail "/usr/sbin/firebird is missing: install firebird3.0-server (scripts/install-deps.sh)"
command -v isql-fb >/dev/null || fail "isql-fb is missing: install firebird3.0-utils (scripts/install-deps.sh)"
id firebird >/dev/null 2>&1 || fail "there is no user 'firebird': install firebird3.0-server (scripts/install-deps.sh)"
fb_lib=$(dirname "$(readlink -f /usr/lib/*/firebird/3.0/firebird.msg)")
[ -f "$fb_lib/intl/libfbintl.so" ] || fail "Firebird's files are not where Debian puts them ($fb_lib)"

# Leftovers of a server that died: clear them before starting over.
if [ -e "$root" ]; then
    "$script_dir/stop-test-server.sh" >&2 || true
fi

wire_crypt=${CATALOGUE_TEST_SERVER_WIRE_CRYPT:-}
case $wire_crypt in
'' | Required | Enabled | Disabled) ;;
*) fail "CATALOGUE_TEST_SERVER_WIRE_CRYPT=$wire_crypt: it takes Required, Enabled or Disabled" ;;
esac

if [ -n "${CATALOGUE_TEST_SERVER_PORT:-}" ]; then
    port=$CATALOGUE_TEST_SERVER_PORT
    listening "$port" && fail "port $port is taken"
else
    port=
    for candidate in $(seq 3050 3099); do
        if ! listening "$candidate"; then
            port=$candidate
            break
        fi
        say "port $candidate is taken (another Firebird server?), trying the next"
    done
    [ -n "$port" ] || fail "no free port between 3050 and 3099"
fi

password=$(tr -dc 'A-Za-z0-9' </dev/urandom | head -c 24 || true)
[ ${#password} -eq 24 ] || fail "could not make a password from /dev/urandom"

# From here on a failure leaves nothing behind: no half-made folder, no server running.
clean_up_on_failure() {
    local status=$?
    [ "$status" -eq 0 ] || "$script_dir/stop-test-server.sh" >&2 || true
}
trap clean_up_on_failure EXIT
install -d -m 0755 "$root"
"${as_root[@]}" install -d -o firebird -g firebird -m 0700 "$server" "$server/lock" "$server/tmp" "$server/intl"
"${as_root[@]}" install -d -o firebird -g firebird -m 0777 "$databases"

# Firebird reads firebird.conf, databases.conf and plugins.conf from its root and loads the
# character sets from <root>/intl; the library is copied because Firebird looks modules up by
# their resolved path and a symbolic link makes that lookup fail.
"${as_root[@]}" install -o firebird -g firebird -m 0644 "$fb_lib/intl/libfbintl.so" "$server/intl/"
"${as_root[@]}" install -o firebird -g firebird -m 0644 "$fb_lib/firebird.msg" "$fb_lib/plugins.conf" "$server/"
"${as_root[@]}" install -o firebird -g firebird -m 0600 /dev/stdin "$server/firebird.conf" <<EOF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $server/security3.fdb
ServerMode = Super
UdfAccess = None
${wire_crypt:+WireCrypt = $wire_crypt}
EOF
"${as_root[@]}" install -o firebird -g firebird -m 0600 /dev/stdin "$server/databases.conf" <<EOF
security.db = $server/security3.fdb
{
    RemoteAccess = false
}
EOF

# The security database is made the way Debian's package makes its own: an empty database, the
# package's security.sql, then SYSDBA with a password (sent on stdin, never on a command line).
security_log=$root/security.log
{
    echo "create database '$server/security3.fdb';" | as_firebird isql-fb -q &&
        as_firebird isql-fb -q -user SYSDBA -i /usr/share/firebird/3.0/security.sql "$server/security3.fdb" &&
        echo "create or alter user SYSDBA password '$password' using plugin Srp;" |
        as_firebird isql-fb -q -user SYSDBA "$server/security3.fdb"
} >"$security_log" 2>&1 || fail "could not create the security database: $(cat "$security_log")"

launch_server
wait_until_listening "$port"
listening "$port" || fail "the server did not start listening on 127.0.0.1:$port: $(cat "$server_log")"

# Log in over TCP once, so a server that listens but refuses SYSDBA is caught here.
if ! ISC_USER=SYSDBA ISC_PASSWORD=$password fbsvcmgr "127.0.0.1/$port:service_mgr" \
    info_server_version >"$root/check.log" 2>&1; then
    fail "the server on 127.0.0.1:$port refuses SYSDBA: $(cat "$root/check.log")"
fi

umask 077
printf 'export %s=%q\n' CATALOGUE_TEST_SERVER_HOST "127.0.0.1/$port" CATALOGUE_TEST_SERVER_DIR "$databases" \
    CATALOGUE_TEST_SERVER_USER SYSDBA CATALOGUE_TEST_SERVER_PASSWORD "$password" \
    CATALOGUE_TEST_SERVER_ROOT "$root" >"$env_file"
say "Firebird $(grep -o 'LI-V[0-9.]*' "$root/check.log" || echo 3) listens on 127.0.0.1:$port; settings in $env_file"
cat "$env_file"
