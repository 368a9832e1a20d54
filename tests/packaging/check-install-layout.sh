#!/usr/bin/env bash
# Installs the build into a staging folder with prefix /usr, as the Debian package lays it out, and checks
# that exactly the expected files are there and that each PNG icon has the size its folder names.
#   check-install-layout.sh <build-dir> <staging-dir> <application-id>
set -euo pipefail

build_dir=$1 staged=$2 app_id=$3
rm -rf "$staged"
DESTDIR=$staged cmake --install "$build_dir" --prefix /usr >/dev/null

sizes=(16 22 24 32 48 64 128 256)
expected=(
    usr/bin/superheroes
    "usr/share/applications/$app_id.desktop"
    "usr/share/metainfo/$app_id.metainfo.xml"
    usr/share/icons/hicolor/scalable/apps/superheroes.svg
    usr/share/doc/superheroes/copyright
    usr/share/doc/superheroes/changelog.Debian.gz
    usr/share/man/man1/superheroes.1.gz
    usr/share/lintian/overrides/superheroes
    usr/share/superheroes/sample.sql
    usr/share/superheroes/schema.sql
)
for size in "${sizes[@]}"; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/superheroes.png")
done

status=0
if ! diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$staged" && find . -type f -printf '%P\n' | sort); then
    echo "install-layout: the installed files differ from the expected ones ('<' expected, '>' installed)" >&2
    status=1
fi

for size in "${sizes[@]}"; do
    png=$staged/usr/share/icons/hicolor/${size}x${size}/apps/superheroes.png
    [ -f "$png" ] || continue
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$png")
    if [ "$width" != "$size" ] || [ "$height" != "$size" ]; then
        echo "install-layout: $png is ${width}x${height}" >&2
        status=1
    fi
done

[ -x "$staged/usr/bin/superheroes" ] || { echo "install-layout: usr/bin/superheroes is not executable" >&2; status=1; }
exit "$status"
