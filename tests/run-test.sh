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
# LeakSanitizer's own tracer now and then crashes while it stops a process's threads at exit, a known
# fault of the sanitizer runtime and no leak (a leak reads "detected memory leaks" and fails as it
# stands). The test runs once more then; a failure of its own fails it again.
if [ "$status" -ne 0 ] && grep -q 'LeakSanitizer has encountered a fatal error' "$output"; then
    echo "run-test: LeakSanitizer's tracer crashed at a process's exit; the test runs once more" >&2
    "$@" 2>&1 | tee "$output"
    status=$?
fi
if [ "$status" -eq 0 ] && grep -q '^SKIP ' "$output"; then
    echo "run-test: a test skipped; under CI=true that fails the run" >&2
    exit 1
fi
exit "$status"
