#!/bin/sh
# Installs the build into a temporary prefix whose name holds a blank, as `cmake --install` does for a
# user, and checks the result as a desktop sees it: the menu entry passes desktop-file-validate, the
# installed layout test (copied beside the installed program, so it finds what the program finds) sees
# the icon by its theme name and Help hand the installed page to the desktop, and the installed program
# starts and ends cleanly.
set -eu
build=$1
layout_test=$2
smoke=$(dirname "$0")/startup_smoke.sh
tmp=$(mktemp -d)
prefix="$tmp/installed prefix"
# The install lists what it wrote in the build's install_manifest.txt; a user's own install keeps its list.
manifest="$build/install_manifest.txt"
[ -f "$manifest" ] && cp "$manifest" "$tmp/manifest"
restore() {
    if [ -f "$tmp/manifest" ]; then cp "$tmp/manifest" "$manifest"; else rm -f "$manifest"; fi
    rm -rf "$tmp"
}
trap restore EXIT

cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" || { cat "$tmp/install.log"; exit 1; }
desktop-file-validate "$prefix/share/applications/dropvane.desktop"
echo "desktop-file-validate: the menu entry is valid"

cp "$layout_test" "$prefix/bin/"
# On an X display Qt looks up icon themes as desktops do, along XDG_DATA_DIRS: the prefix first, then the
# system's folders, which hold the hicolor theme's index (hicolor-icon-theme). A sanitizer build's leak
# checker leaves out what the display's libraries keep.
LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan_x11.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
XDG_DATA_DIRS="$prefix/share:/usr/local/share:/usr/share" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" \
    "$prefix/bin/$(basename "$layout_test")"

sh "$smoke" "$prefix/bin/dropvane"
