#!/usr/bin/env bash
# Makes the Debian package of a build with cpack, unpacks it with dpkg-deb -x and runs what it
# holds: the unpacked nestwright-cli --help, and the unpacked editor offscreen until it has
# drawn its first window, which shows that its libraries and Qt's platform plugin are found.
# Run as: debian_package_test.sh BUILD_DIR WORK_DIR
set -euo pipefail
build="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work/root" "$work/start" "$work/runtime"
chmod 700 "$work/runtime"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
packages=("$work"/nestwright_*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] ||
    { echo "cpack made no single nestwright package: ${packages[*]}"; exit 1; }
package="${packages[0]}"

depends="$(dpkg-deb -f "$package" Depends)"
case "$depends" in
*libqt6widgets6*) ;;
*) echo "the package does not declare Qt Widgets among its dependencies: $depends"; exit 1 ;;
esac

dpkg-deb -x "$package" "$work/root"
for path in usr/bin/nestwright usr/bin/nestwright-cli usr/libexec/nestwright/nestwright-cli-render \
            usr/share/applications/nestwright.desktop usr/share/icons/hicolor/32x32/apps/nestwright.png; do
    [ -e "$work/root/$path" ] || { echo "not in the package: /$path"; exit 1; }
done

help="$("$work/root/usr/bin/nestwright-cli" --help)"
case "$help" in
"Usage: nestwright-cli COMMAND [ARGUMENTS]"*) ;;
*) echo "the unpacked nestwright-cli --help says: $help"; exit 1 ;;
esac

# The editor, started in a folder without hatchrun.txt, opens its first-run dialog; Qt's
# painting log says when a window has been drawn on the offscreen screen.
cd "$work/start"
coproc editor {
    exec env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" \
        QT_LOGGING_RULES="qt.widgets.painting=true" "$work/root/usr/bin/nestwright" 2>&1
}
editor_pid=$editor_PID
drawn=0
while IFS= read -r line <&"${editor[0]}"; do
    echo "$line" >>"$work/editor.log"
    if [[ "$line" == *"Flushing top level"* ]]; then
        drawn=1
        break
    fi
done
kill "$editor_pid" 2>/dev/null || true
wait "$editor_pid" 2>/dev/null || true
if [ "$drawn" -ne 1 ]; then
    echo "the unpacked editor ended without drawing a window:"
    cat "$work/editor.log"
    exit 1
fi
rm -rf "$work"
echo "debian_package_test: $(basename "$package") unpacks, and its programs run"
