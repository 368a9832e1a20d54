#!/usr/bin/env bash
# Configures and builds the project: scripts/build.sh [build-dir] [extra cmake arguments...]
# The build dir defaults to ./build; a dir already configured keeps its generator.
set -euo pipefail

cd "$(dirname "$0")/.."
build_dir=${1:-build}
shift || true

generator=(-G Ninja)
if [ -f "$build_dir/CMakeCache.txt" ]; then
    generator=()
fi
cmake -S . -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build_dir" -j "$(nproc)"
