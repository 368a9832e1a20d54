#!/usr/bin/env bash
# Installs what the build and the tests need, builds, and runs the tests:
#   scripts/run-tests.sh [build-dir] [extra cmake arguments...]
# Starts a private Firebird server for the tests that are about the server; when it cannot,
# those tests skip and say why, and the rest run anyway. Under CI=true nothing may be left out: a
# server that does not start ends the run, and a test that skips fails (tests/run-test.sh).
# Exits with ctest's status.
set -euo pipefail

cd "$(dirname "$0")/.."
build_dir=${1:-build}
shift || true

bash scripts/install-deps.sh
bash scripts/build.sh "$build_dir" "$@"

server_messages=$(mktemp)
if server_env=$(bash scripts/start-test-server.sh 2>"$server_messages"); then
    cat "$server_messages" >&2
    trap 'bash scripts/stop-test-server.sh' EXIT
    # The CATALOGUE_TEST_SERVER_* exports; the password is not echoed.
    eval "$server_env"
else
    cat "$server_messages" >&2
    if [ "${CI:-}" = true ]; then
        rm -f "$server_messages"
        echo "run-tests: no Firebird server; under CI=true the tests that are about the server must run" >&2
        exit 1
    fi
    echo "run-tests: no Firebird server; the tests that are about the server will be skipped" >&2
    unset CATALOGUE_TEST_SERVER_HOST CATALOGUE_TEST_SERVER_DIR CATALOGUE_TEST_SERVER_USER \
        CATALOGUE_TEST_SERVER_PASSWORD
    # The server tests give this as their reason for skipping.
    CATALOGUE_TEST_SERVER_UNAVAILABLE=$(sed -n 's/^start-test-server: //p' "$server_messages" | tail -n 1)
    export CATALOGUE_TEST_SERVER_UNAVAILABLE
fi
rm -f "$server_messages"

export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir "$build_dir" --output-on-failure || status=$?
# ctest shows the output of failed tests only; name what was skipped, and why, here.
if skipped=$(grep -h '^SKIP ' "$build_dir/Testing/Temporary/LastTest.log"); then
    echo "run-tests: skipped, and why:" >&2
    echo "$skipped" >&2
fi
exit "$status"
