#!/usr/bin/env bash
# Builds and runs the tests: scripts/run-tests.sh [build-dir] [extra cmake arguments...]
# Starts a private Firebird server for the tests that are about the server; when it cannot,
# those tests skip and say why, and the rest run anyway. Exits with ctest's status.
set -euo pipefail

cd "$(dirname "$0")/.."
build_dir=${1:-build}
shift || true

bash scripts/build.sh "$build_dir" "$@"

server_env=$(bash scripts/start-test-server.sh) ||
    echo "run-tests: no Firebird server for the server tests; they will be skipped" >&2
if [ -n "$server_env" ]; then
    trap 'bash scripts/stop-test-server.sh' EXIT
    # Only these exports come from the server script; its password is not echoed.
    eval "$server_env"
fi

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build_dir" --output-on-failure
