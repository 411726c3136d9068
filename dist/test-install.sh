#!/usr/bin/env bash
# Installs a build tree into a scratch prefix, checks that every installed file is where the
# freedesktop rules want it, and runs the installed program headless for two seconds. The
# program must read its data from the prefix, not from the source tree it was built from.
# Usage: test-install.sh BUILD_DIR PREFIX
set -euo pipefail
build=$1
prefix=$2

rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/kickstand share/kickstand/vehicles.json share/applications/kickstand.desktop \
         share/icons/hicolor/scalable/apps/kickstand.svg; do
    [ -e "$prefix/$f" ] || { echo "not installed: $prefix/$f" >&2; exit 1; }
done
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/kickstand.desktop"
fi

# Run from elsewhere, so neither the working folder nor the program's folder leads to the sources.
cd "$prefix"
"$prefix/bin/kickstand" --headless --seconds 2 --data-dir "$prefix/run" 2>"$prefix/run.log" || {
    cat "$prefix/run.log" >&2
    exit 1
}
want="Reading the game's data from $prefix/share/kickstand"
if ! grep -qF "$want" "$prefix/run.log"; then
    echo "the installed program did not read its data from $prefix/share/kickstand:" >&2
    grep -F "Reading the game's data" "$prefix/run.log" >&2 || echo "(it read no data file)" >&2
    exit 1
fi
echo "installed and ran from $prefix"
