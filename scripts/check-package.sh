#!/usr/bin/env bash
# Builds the Debian package from a build dir, checks it with lintian, installs it with apt-get, starts
# the installed program from its desktop entry as a menu does, headless on a fresh home folder, and
# removes the package:
#   scripts/check-package.sh [build-dir]      (default build; configured by scripts/build.sh)
# The start uses the program's --start-check: the run goes as usual, the login dialog is answered
# with OK, and the main window is closed once it is shown; any other dialog fails the check.
# Needs root or sudo for apt-get. A superheroes package installed before is replaced and removed.
set -euo pipefail

cd "$(dirname "$0")/.."
build_dir=${1:-build}

say() { echo "check-package: $*" >&2; }
fail() {
    say "$*"
    exit 1
}

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -qq)

[ -f "$build_dir/CPackConfig.cmake" ] || fail "$build_dir is not a configured build: run scripts/build.sh $build_dir"
cmake --build "$build_dir" -j "$(nproc)" >/dev/null
rm -rf "$build_dir/package"
(cd "$build_dir" && cpack -G DEB) >"$build_dir/cpack.log" 2>&1 || fail "cpack failed: $(cat "$build_dir/cpack.log")"
deb=$(find "$PWD/$build_dir/package" -maxdepth 1 -name 'superheroes_*.deb' | head -n 1)
[ -n "$deb" ] || fail "cpack made no package: $(cat "$build_dir/cpack.log")"
say "built $deb"
say "depends on: $(dpkg-deb --field "$deb" Depends)"

# Debian's own checks of a package: an error or a warning fails; its notes for information are shown.
lintian --fail-on error,warning --display-info "$deb" >&2 || fail "lintian found errors or warnings in $deb"
say "lintian: no errors, no warnings"

remove_package() { "${apt[@]}" purge superheroes >/dev/null 2>&1 || true; }
remove_package
work=$(mktemp -d)
trap 'remove_package; rm -rf "$work"' EXIT
"${apt[@]}" install "$deb" >"$work/apt.log" 2>&1 || fail "apt-get could not install the package: $(cat "$work/apt.log")"
say "installed $(dpkg-query -W -f='${Package} ${Version}' superheroes)"

desktop=$(dpkg -L superheroes | grep '^/usr/share/applications/.*\.desktop$') || fail "the package has no desktop entry"
metainfo=$(dpkg -L superheroes | grep '^/usr/share/metainfo/.*\.metainfo\.xml$') || fail "the package has no AppStream metadata"
desktop-file-validate "$desktop" || fail "$desktop is not valid"
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 || fail "$metainfo is not valid: $(cat "$work/appstream.log")"
icon=$(sed -n 's/^Icon=//p' "$desktop")
for theme_file in "/usr/share/icons/hicolor/scalable/apps/$icon.svg" "/usr/share/icons/hicolor/48x48/apps/$icon.png"; do
    [ -f "$theme_file" ] || fail "the desktop entry's icon $theme_file is not installed"
done

# The menu runs the entry's Exec line; field codes (%f, %U...) stand for files, and none are given.
read -r -a command <<<"$(sed -n 's/^Exec=//p' "$desktop" | sed 's/ %[a-zA-Z]//g')"
[ "$(command -v "${command[0]}")" = /usr/bin/superheroes ] || fail "the desktop entry runs ${command[0]}, not /usr/bin/superheroes"

version=$("${command[@]}" --version) || fail "--version failed"
[ "$version" = "superheroes $(dpkg-deb --field "$deb" Version | sed 's/-[^-]*$//')" ] ||
    fail "--version says '$version'"

home=$work/home
mkdir "$home"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen \
    timeout 300 "${command[@]}" --start-check >"$work/out" 2>"$work/err" || status=$?
cat "$work/out" "$work/err" >&2
[ "$status" -eq 0 ] || fail "the installed program's start check failed with status $status"
grep -q 'главное окно «Form1» показано' "$work/out" || fail "the installed program did not show its main window"
[ -f "$home/.config/superheroes/superheroes.ini" ] || fail "the installed program wrote no configuration"
[ -f "$home/.local/share/superheroes/SUPERHERO.FDB" ] || fail "the installed program created no catalogue"
say "the installed program created its catalogue and showed its main window"

trap 'rm -rf "$work"' EXIT
remove_package
if dpkg-query -W -f='${db:Status-Status}' superheroes 2>/dev/null | grep -qx installed; then
    fail "the package is still installed"
fi
[ ! -e /usr/bin/superheroes ] || fail "/usr/bin/superheroes is still there after the package was removed"
say "removed the package again; passed"
