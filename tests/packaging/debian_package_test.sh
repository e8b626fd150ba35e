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
icons=()
for size in 16 22 24 32 48 64 128 256; do
    icons+=("usr/share/icons/hicolor/${size}x${size}/apps/nestwright.png")
done
for path in usr/bin/nestwright usr/bin/nestwright-cli usr/libexec/nestwright/nestwright-cli-render \
            usr/share/applications/nestwright.desktop "${icons[@]}" \
            usr/share/icons/hicolor/scalable/apps/nestwright.svg \
            usr/share/mime/packages/nestwright.xml \
            usr/share/metainfo/invalid.hatchrun.nestwright.metainfo.xml \
            usr/share/doc/nestwright/README.md usr/share/doc/nestwright/copyright \
            usr/share/doc/nestwright/changelog.gz \
            usr/share/man/man1/nestwright.1.gz usr/share/man/man1/nestwright-cli.1.gz; do
    [ -e "$work/root/$path" ] || { echo "not in the package: /$path"; exit 1; }
done

# Debian's rules, as Debian's own tools check them: no error from lintian (its warnings and
# notes are printed), the desktop entry and the metainfo valid.
desktop-file-validate "$work/root/usr/share/applications/nestwright.desktop" ||
    { echo "desktop-file-validate refuses the desktop entry"; exit 1; }
appstreamcli validate --no-net "$work/root/usr/share/metainfo/invalid.hatchrun.nestwright.metainfo.xml" ||
    { echo "appstreamcli refuses the metainfo file"; exit 1; }
lintian --tag-display-limit 0 --fail-on error "$package" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log"; echo "lintian finds errors in $(basename "$package")"; exit 1; }
grep -v '^running with root privileges' "$work/lintian.log" || true
for program in usr/bin/nestwright usr/bin/nestwright-cli usr/libexec/nestwright/nestwright-cli-render; do
    case "$(file -b "$work/root/$program")" in
    *", stripped"*) ;;
    *) echo "/$program is not stripped"; exit 1 ;;
    esac
done
# The man pages hold what the programs' --help says.
for program in nestwright nestwright-cli; do
    line="$("$work/root/usr/bin/$program" --help | sed -n 3p | tr -s ' ')"
    page="$(MANWIDTH=1000 man -l -P cat "$work/root/usr/share/man/man1/$program.1.gz" 2>/dev/null |
        tr -s ' ')"
    grep -q -F -- "$line" <<<"$page" ||
        { echo "the man page of $program does not hold its --help text: $line"; exit 1; }
done
[ -n "$(ls "$work"/nestwright-dbgsym_*.ddeb 2>/dev/null)" ] ||
    { echo "cpack made no package of debug symbols"; exit 1; }

# Started from the menu, the entry runs the editor in the user's own folder, with the file
# it was given made absolute; a stand-in editor says where it ran and with what.
mkdir -p "$work/stand-in" "$work/home" "$work/files"
fifo="$work/ran"
mkfifo "$fifo"
printf '#!/bin/sh\n{ pwd; printf "%%s\\n" "$@"; } >"%s"\n' "$fifo" >"$work/stand-in/nestwright"
chmod +x "$work/stand-in/nestwright"
printf '[levels]\r\nNumberPresent=1\r\n[1]\r\n' >"$work/files/my levels.txt"
(cd "$work/files" && env -u DBUS_SESSION_BUS_ADDRESS PATH="$work/stand-in:$PATH" \
    HOME="$work/home" XDG_CONFIG_HOME= \
    gio launch "$work/root/usr/share/applications/nestwright.desktop" "my levels.txt") ||
    { echo "gio launch could not start the desktop entry"; exit 1; }
ran="$(timeout 60 cat "$fifo")"
expected="$work/home/.config/nestwright
$work/files/my levels.txt"
[ "$ran" = "$expected" ] || { echo "the desktop entry ran the editor as: $ran"; exit 1; }

# The type of level files: their first line, not their name, tells them.
mkdir -p "$work/mime/mime/packages"
cp "$work/root/usr/share/mime/packages/nestwright.xml" "$work/mime/mime/packages/"
update-mime-database "$work/mime/mime"
printf 'just text\n' >"$work/files/notes.txt"
for file in "my levels.txt:text/x-hatchrun-levels" "notes.txt:text/plain"; do
    type="$(XDG_DATA_DIRS="$work/mime:/usr/share" gio info -a standard::content-type \
        "$work/files/${file%%:*}" | sed -n 's/^ *standard::content-type: //p')"
    [ "$type" = "${file#*:}" ] || { echo "${file%%:*} is of type $type"; exit 1; }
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
