#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program. On first start it creates its
# embedded catalogue in the user's data folder. Arguments are passed on to the program.
set -euo pipefail

cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run: built build/app/superheroes, but there is no display to show it on" >&2
    echo "run: start it from a desktop session, or under a virtual one: xvfb-run -a build/app/superheroes" >&2
    exit 1
fi
exec build/app/superheroes "$@"
