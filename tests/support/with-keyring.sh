#!/usr/bin/env bash
# Runs a command as in a desktop session with a keyring: `with-keyring.sh [--locked] <program> [arguments...]`.
# It gets a private session bus (dbus-run-session), GNOME Keyring's Secret Service on it, unlocked with a
# fresh password, and a fresh HOME (with the XDG folders under it), all gone when the command ends.
# The keyring's password is handed to the daemon on stdin, never on a command line. With --locked the
# keyring is locked again before the command runs, and with no display nobody can be asked to unlock it:
# the store runs but keeps nothing.
set -euo pipefail

if [ "${1:-}" != --inside-session ]; then
    for tool in dbus-run-session gnome-keyring-daemon; do
        command -v "$tool" >/dev/null || {
            echo "with-keyring: $tool is missing (scripts/install-deps.sh installs it)" >&2
            exit 1
        }
    done
    home=$(mktemp -d)
    trap 'rm -rf "$home"' EXIT
    status=0
    env -u DBUS_SESSION_BUS_ADDRESS -u GNOME_KEYRING_CONTROL -u XDG_RUNTIME_DIR -u DISPLAY -u WAYLAND_DISPLAY \
        HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_CACHE_HOME="$home/.cache" dbus-run-session -- bash "$0" --inside-session "$@" || status=$?
    exit "$status"
fi
shift

keyring_password=$(tr -dc 'A-Za-z0-9' </dev/urandom | head -c 24 || true)
eval "$(printf '%s' "$keyring_password" | gnome-keyring-daemon --unlock --components=secrets)"
unset keyring_password
export GNOME_KEYRING_CONTROL
if [ "${1:-}" = --locked ]; then
    shift
    dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets \
        org.freedesktop.Secret.Service.Lock array:objpath:/org/freedesktop/secrets/collection/login >/dev/null
fi
"$@"
