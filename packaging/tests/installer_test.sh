#!/usr/bin/env bash
# Checks the Windows installer that scripts/package made, under Wine: a silent installation in
# Russian for the current user, what it leaves (program, Start-menu shortcut, uninstall entry,
# InstallerLanguage), the installed program starting in Russian, an installation over it keeping
# the settings, and the uninstaller removing everything but the settings. Runs in the display and
# Wine prefix that scripts/test prepared (DISPLAY and WINEPREFIX exported). Prints "ok - ..." or
# "not ok - ..." per check, then "installer: N passed, N failed".
# Usage: installer_test.sh SETUP.exe WINDOWS_BUILD_DIR (for its window probe)
set -uo pipefail
setup=$(realpath "$1")
probe_exe=$(realpath "$2")/host/window_probe.exe
: "${DISPLAY:?}" "${WINEPREFIX:?}"
# No Linux menu entries for the shortcuts the installer makes.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/checks.sh"
absent() { [ ! -e "$1" ] || { echo "   (still there: $1)" >&2; return 1; }; }
x_visible() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
unix_folder() { winepath -u "$(wine cmd /c "echo %$1%" 2>/dev/null | tr -d '\r')" 2>/dev/null; }
# A value of a registry key as `reg query` shows it: "TYPE DATA", or nothing.
reg_value() {
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    awk -v name="$2" '$1 == name { $1 = ""; sub(/^ +/, ""); print }'
}
run_installer() {  # arguments: runs the installer, its exit code to $work/setup.rc
  wine "$setup" "$@" >/dev/null 2>&1
  echo $? >"$work/setup.rc"
}

app_key='HKCU\Software\Korvel\dapplet'
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\dapplet'
programs="$(unix_folder LOCALAPPDATA)/Programs"
install_dir="$programs/Dapplet"
appdata=$(unix_folder APPDATA)
shortcut="$appdata/Microsoft/Windows/Start Menu/Programs/Dapplet.lnk"
settings="$appdata/Korvel/dapplet/settings.json"
[ -n "$programs" ] && [ -n "$appdata" ] || { echo "installer: cannot read the Wine user folders" >&2; exit 1; }

# As on a machine that never had it.
rm -rf "$install_dir" "$appdata/Korvel/dapplet" "$shortcut"
wine reg delete "$app_key" /f >/dev/null 2>&1
wine reg delete "$uninstall_key" /f >/dev/null 2>&1

run_installer /S /LANG=xx
check "an unknown language fails the silent installation with exit code 2" equals "$(cat "$work/setup.rc")" 2
check "and installs nothing" absent "$install_dir"

run_installer /S /LANG=ru
check "the silent installation in Russian ends with exit code 0" equals "$(cat "$work/setup.rc")" 0
installed_files() {
  local f
  for f in ostrel.exe data/app.so data/engine.dat data/assets uninstall.exe; do
    [ -e "$install_dir/$f" ] || { echo "   (missing: $f)" >&2; return 1; }
  done
}
check "ostrel.exe, data\\ and the uninstaller are in the user's programs folder" installed_files
# The shortcut holds its target's path as an 8-bit text, its icon location as a UTF-16 one.
program_path='C:\\users\\[^\\]+\\AppData\\Local\\Programs\\Dapplet\\ostrel\.exe$'
shortcut_to_program() {
  [ -f "$shortcut" ] || { echo "   (no $shortcut)" >&2; return 1; }
  grep -qiE "^$program_path" <<<"$(strings "$shortcut")" ||
    { echo "   (target is not ostrel.exe)" >&2; return 1; }
  grep -qiE "^.$program_path" <<<"$(strings -el "$shortcut")" ||
    { echo "   (icon is not ostrel.exe's)" >&2; return 1; }
}
check "the Start-menu shortcut starts ostrel.exe with its icon" shortcut_to_program
check "the uninstall entry names Dapplet" equals "$(reg_value "$uninstall_key" DisplayName)" "REG_SZ Dapplet"
check "with its version" equals "$(reg_value "$uninstall_key" DisplayVersion)" "REG_SZ 0.1.0"
check "its publisher" equals "$(reg_value "$uninstall_key" Publisher)" "REG_SZ Korvel"
check "the program's icon" \
  grep -qiE '^REG_SZ "C:\\users\\[^\\]+\\AppData\\Local\\Programs\\Dapplet\\ostrel\.exe",0$' \
  <<<"$(reg_value "$uninstall_key" DisplayIcon)"
estimated_kb() { printf '%d' "$(reg_value "$uninstall_key" EstimatedSize | awk '{print $2}')" 2>/dev/null; }
actual_kb=$(du -sk --apparent-size "$install_dir" | cut -f1)
size_matches() {  # within 10 % of what the folder holds
  local kb
  kb=$(estimated_kb)
  [ -n "$kb" ] && [ "$kb" -gt $((actual_kb * 9 / 10)) ] && [ "$kb" -lt $((actual_kb * 11 / 10)) ] ||
    { echo "   (EstimatedSize '$kb' KB, folder $actual_kb KB)" >&2; return 1; }
}
check "and its size" size_matches
check "and the uninstaller" \
  grep -qiE '^REG_SZ "C:\\.*\\Dapplet\\uninstall\.exe"$' <<<"$(reg_value "$uninstall_key" UninstallString)"
check "InstallerLanguage reads ru" equals "$(reg_value "$app_key" InstallerLanguage)" "REG_SZ ru"

# The installed program, started as the shortcut would, in the C locale (which reads as English).
openbox --sm-disable >/dev/null 2>&1 &
openbox_pid=$!
sleep 1
start_installed() {  # name
  (
    cd "$install_dir" && LC_ALL=C wine ./ostrel.exe >"$work/$1.out" 2>"$work/$1.err"
    echo $? >"$work/$1.rc"
  ) &
  poll 40 x_visible Dapplet
}
stored_locale() { grep -oE '"locale": *"[^"]*"' "$settings" 2>/dev/null | sed -E 's/.*: *//'; }
locale_is() { [ "$(stored_locale)" = "$1" ]; }
start_installed russian
check "the installed program shows its window" x_visible Dapplet
check "and starts in Russian, the installer's language (stored as ru)" poll 10 locale_is '"ru"'
sleep 1
import -window root "$work/installed.png" 2>/dev/null && cp "$work/installed.png" "$(dirname "$setup")/../installed-russian.png"
wine "$probe_exe" close Dapplet >/dev/null 2>&1
poll 20 test -f "$work/russian.rc"
check "closed, it ends with exit code 0" equals "$(cat "$work/russian.rc" 2>/dev/null)" 0

# An installation over the installed one (an upgrade) leaves the settings as they are.
settings_before=$(sha256sum "$settings" 2>/dev/null)
run_installer /S /LANG=de
check "installing again over it ends with exit code 0" equals "$(cat "$work/setup.rc")" 0
check "and keeps the settings" equals "$(sha256sum "$settings" 2>/dev/null)" "$settings_before"
check "the new choice of language is recorded (de)" \
  equals "$(reg_value "$app_key" InstallerLanguage)" "REG_SZ de"

# The uninstaller runs a copy of itself from the temporary folder, which removes the original.
wine "$install_dir/uninstall.exe" /S >/dev/null 2>&1
poll 60 test ! -e "$install_dir"
check "the uninstaller removes the program folder" absent "$install_dir"
wineserver -w
check "and the shortcut" absent "$shortcut"
check "and the uninstall entry" eval '! wine reg query "$uninstall_key" >/dev/null 2>&1'
check "and InstallerLanguage" equals "$(reg_value "$app_key" InstallerLanguage)" ""
check "but keeps settings.json" test -f "$settings"

kill "$openbox_pid" 2>/dev/null && wait "$openbox_pid" 2>/dev/null
rm -rf "$appdata/Korvel/dapplet"

echo "installer: $passed passed, $failed failed"
[ "$failed" = 0 ]
