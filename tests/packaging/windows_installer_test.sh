#!/usr/bin/env bash
# Makes the Windows installer (nestwright-1.2-win64.exe) and zip of a cross build with cpack,
# installs the installer silently under wine into a fresh prefix, as a user without administrator rights would install it; checks
# what it installed against the zip of the same files; starts the installed editor offscreen
# in the folder its Start-menu entry starts it in, until it has drawn its first window; runs
# the installed nestwright-cli.exe --help; uninstalls it silently and checks that nothing of
# it is left: no file, no folder, no shortcut, no registry key. On the way, the installed
# tool draws a sheet of levels with their numbers in the fonts Windows keeps in its folder.
# Run as: windows_installer_test.sh BUILD_DIR WORK_DIR SAMPLE_LEVEL_FILE
set -euo pipefail
build="$1"
work="$2"
sample="$3"
rm -rf "$work"
mkdir -p "$work"
cpack --config "$build/CPackConfig.cmake" -B "$work/packages" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
installer="$work/packages/nestwright-1.2-win64.exe"
zip="$work/packages/nestwright-1.2-win64.zip"
for package in "$installer" "$zip"; do
    [ -f "$package" ] || { cat "$work/cpack.log"; echo "cpack made no $package"; exit 1; }
done

export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
trap '"$wineserver" -k 2>/dev/null || true; "$wineserver" -w 2>/dev/null || true' EXIT
fail() { echo "windows_installer_test: $*"; exit 1; }

"$wine" wineboot --init >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; exit 1; }
"$wineserver" -w
drive_c="$WINEPREFIX/drive_c"
# The fonts a Windows machine keeps in its Windows folder: wine's own (Debian's fonts-wine).
ln -s /usr/share/wine/fonts/* "$drive_c/windows/Fonts/"
user="$(ls "$drive_c/users" | grep -v -x -e Public -e Default | head -n 1)"
profile="$drive_c/users/$user"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Nestwright'
# Everything of the prefix's drive but wine's own files that change by themselves.
listing() { (cd "$drive_c" && find . -path ./windows -prune -o -print | LC_ALL=C sort); }
listing >"$work/before.txt"

# A folder of the user's choice, with a blank in its name: /D= comes last, unquoted, as
# one types it at a Command Prompt (wine would quote an argument with a blank in it).
target='C:\users\'"$user"'\Hatchrun Nestwright'
target_unix="$profile/Hatchrun Nestwright"
"$wine" cmd /c "Z:$(printf '%s' "$installer" | tr / '\\') /S /D=$target" \
    >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "the silent install failed"; }
"$wineserver" -w

for path in bin/nestwright.exe bin/nestwright-cli.exe bin/nestwright-cli-render.exe \
            bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll bin/platforms/qwindows.dll \
            bin/platforms/qoffscreen.dll bin/imageformats/qico.dll Uninstall.exe; do
    [ -f "$target_unix/$path" ] || fail "not installed: $target\\$path"
done
# The zip holds the same files in a folder of its own.
(cd "$target_unix" && find . -type f ! -name Uninstall.exe | sed 's|^\./||' | LC_ALL=C sort) \
    >"$work/installed.txt"
cmake -E tar tf "$zip" | grep -v '/$' | sed 's|^[^/]*/||' | LC_ALL=C sort >"$work/zipped.txt"
diff "$work/zipped.txt" "$work/installed.txt" >"$work/zip.diff" ||
    { cat "$work/zip.diff"; fail "the zip and the installer hold different files"; }

# The Start-menu entry, which starts the editor in a folder of the user's own, made by the
# installer: the editor reads hatchrun.txt in the folder it starts in.
shortcut="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Hatchrun Nestwright.lnk"
[ -f "$shortcut" ] || fail "no Start-menu entry: $shortcut"
working_folder="$profile/AppData/Roaming/Nestwright"
[ -d "$working_folder" ] || fail "the installer made no folder $working_folder"
# The shortcut's texts are UTF-16, at even or odd places of the file.
shortcut_texts() {
    iconv -c -f UTF-16LE -t UTF-8 <"$shortcut" 2>/dev/null || true
    tail -c +2 "$shortcut" | iconv -c -f UTF-16LE -t UTF-8 2>/dev/null || true
}
for text in 'C:\users\'"$user"'\AppData\Roaming\Nestwright' "$target"'\bin\nestwright.exe'; do
    shortcut_texts | grep -qaiF "$text" || fail "the shortcut does not name $text"
done
"$wine" reg query "$uninstall_key" /v UninstallString >/dev/null 2>&1 ||
    fail "the program is not in Windows' list of programs ($uninstall_key)"

help="$("$wine" "$target_unix/bin/nestwright-cli.exe" --help 2>&1 | tr -d '\r')"
case "$help" in
"Usage: nestwright-cli COMMAND [ARGUMENTS]"*) ;;
*) fail "the installed nestwright-cli.exe --help says: $help" ;;
esac

# The drawing program draws offscreen, where Qt reads its fonts from a folder: Windows' own
# unless told otherwise. A sheet drawn so holds the levels' numbers, which one drawn with a
# folder of no fonts lacks.
mkdir -p "$work/no fonts"
sample_windows="Z:$(printf '%s' "$sample" | tr / '\\')"
"$wine" "$target_unix/bin/nestwright-cli.exe" render "$sample_windows" --sheet \
    'C:\sheet.png' >"$work/render.log" 2>&1 || { cat "$work/render.log"; fail "render failed"; }
WINEQT_QPA_FONTDIR="Z:$(printf '%s' "$work/no fonts" | tr / '\\')" \
    "$wine" "$target_unix/bin/nestwright-cli.exe" render "$sample_windows" --sheet \
    'C:\sheet without fonts.png' >>"$work/render.log" 2>&1 ||
    { cat "$work/render.log"; fail "render failed"; }
if cmp -s "$drive_c/sheet.png" "$drive_c/sheet without fonts.png"; then
    fail "the sheet holds no level numbers: the drawing program found no fonts"
fi
rm "$drive_c/sheet.png" "$drive_c/sheet without fonts.png"

# The installed editor, offscreen, in the Start-menu entry's folder, which holds no
# hatchrun.txt yet: it opens its first-run dialog. Qt's painting log says when a window has
# been drawn (wine hands a program its QT_* settings as WINEQT_*).
cd "$working_folder"
coproc editor {
    exec env WINEQT_QPA_PLATFORM=offscreen WINEQT_QPA_FONTDIR=Z:/usr/share/wine/fonts \
        WINEQT_LOGGING_RULES="qt.widgets.painting=true" WINEQT_FORCE_STDERR_LOGGING=1 \
        "$wine" "$target_unix/bin/nestwright.exe" 2>&1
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
cd "$work"
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w
[ "$drawn" -eq 1 ] || { cat "$work/editor.log"; fail "the installed editor drew no window"; }

# Uninstalled silently, it leaves nothing behind. The uninstaller runs from a copy of itself
# in the temporary folder, which Windows removes at the next start: wineboot -r is that start.
"$wine" "$target_unix/Uninstall.exe" /S >"$work/uninstall.log" 2>&1 ||
    { cat "$work/uninstall.log"; fail "the silent uninstall failed"; }
"$wineserver" -w
"$wine" wineboot -r >/dev/null 2>&1 || true
"$wineserver" -w
listing >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt" >"$work/left.diff" ||
    { cat "$work/left.diff"; fail "the uninstaller left these behind (or took them away)"; }
if "$wine" reg query "$uninstall_key" >/dev/null 2>&1; then
    fail "the uninstaller left $uninstall_key"
fi
rm -rf "$work"
echo "windows_installer_test: $(basename "$installer") installs, runs and uninstalls cleanly"
