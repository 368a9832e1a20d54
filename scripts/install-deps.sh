#!/usr/bin/env bash
# Installs from Debian 12's own packages everything the program, its build and its tests need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libgl-dev
    # Firebird: client API headers, client library, embedded engine, isql-fb/gsec
    firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
    # a real server for the tests that are about the server
    firebird3.0-server
    # headless runs and screenshots; a font with Cyrillic glyphs for the offscreen platform
    xvfb xauth fonts-dejavu-core
)

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
# The server package asks for a SYSDBA password through debconf; noninteractive leaves it to the
# package's default. Containers without an init system refuse to start the service, which is fine:
# scripts/start-test-server.sh runs its own instance.
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
echo "install-deps: all packages present"
