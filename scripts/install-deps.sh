#!/usr/bin/env bash
# Installs from Debian 12's own packages everything the program, its build and its tests need.
# Safe to run again: when every package is there it does nothing.
set -euo pipefail

packages=(
    # build; rsvg-convert renders the icon's PNG sizes
    cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libgl-dev librsvg2-bin
    # Qt's own Russian texts for the standard buttons and dialogs
    qt6-translations-l10n
    # printing and PDF (Qt Print Support comes with qt6-base-dev); XLSX export
    libxlsxwriter-dev
    # reading back exported workbooks and printed PDFs in the tests
    unzip poppler-utils
    # the password in the desktop's secret store, and a real keyring and session bus for its tests
    qtkeychain-qt6-dev libsecret-1-0 gnome-keyring dbus
    # Firebird: client API headers, client library, embedded engine, isql-fb/gsec
    firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
    # a real server for the tests that are about the server
    firebird3.0-server
    # headless runs and screenshots; a font with Cyrillic glyphs for the offscreen platform
    xvfb xauth fonts-dejavu-core fonts-liberation2
    # validating the desktop entry and the AppStream metadata
    desktop-file-utils appstream
    # the Debian package: dpkg-shlibdeps finds its library dependencies, CPack asks `file` which files are
    # programs, lintian checks the package
    dpkg-dev file lintian
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null | grep -qx installed || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all packages present"
    exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -qq)

echo "install-deps: installing ${missing[*]}"
"${apt[@]}" update
# The server package asks for a SYSDBA password through debconf; noninteractive leaves it to
# the package's default (a random one). Containers without an init system refuse to start the
# service, which is fine: scripts/start-test-server.sh runs a server of its own.
"${apt[@]}" install --no-install-recommends "${missing[@]}" >/dev/null
echo "install-deps: done"
