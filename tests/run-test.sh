#!/usr/bin/env bash
# Runs one test program for ctest: `run-test.sh <program> [arguments...]`. Qt Test counts a skipped
# test as passed; under CI=true, where everything a test needs is installed and started, a skip
# means that something is missing, so it fails the test.
set -uo pipefail

if [ "${CI:-}" != true ]; then
    exec "$@"
fi

output=$(mktemp)
trap 'rm -f "$output"' EXIT
"$@" 2>&1 | tee "$output"
status=$?
if [ "$status" -eq 0 ] && grep -q '^SKIP ' "$output"; then
    echo "run-test: a test skipped; under CI=true that fails the run" >&2
    exit 1
fi
exit "$status"
