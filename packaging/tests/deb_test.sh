#!/usr/bin/env bash
# Checks the Debian package that scripts/package made: lintian, the desktop entry and the
# AppStream metainfo, its contents against the licence page and the budget, then installs it
# with dpkg, starts `dapplet` from the PATH on the X display with openbox, and removes it
# again. Needs root (or sudo) for dpkg. Prints "ok - ..." or "not ok - ..." per check, then
# "deb: N passed, N failed". Usage: deb_test.sh PACKAGE.deb
set -uo pipefail
deb=$(realpath "$1")
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$repo/scripts/lib/common.sh"
source "$repo/scripts/lib/x11_e2e.sh"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

source "$repo/scripts/lib/checks.sh"
# Succeeds when the command succeeds and reports no error and no warning (PATTERN matches those
# lines); what else it says (hints, infos) is shown.
no_complaint() {  # pattern, command
  local pattern=$1 output status
  shift
  output=$("$@" 2>&1)
  status=$?
  [ -n "$output" ] && sed 's/^/   /' <<<"$output" >&2
  [ "$status" = 0 ] && ! grep -qE "$pattern" <<<"$output"
}

package=$(dpkg-deb -f "$deb" Package)
tree="$work/tree"
dpkg-deb -x "$deb" "$tree" || fail "cannot unpack $deb"
lib="/usr/lib/$package"
desktop=$(find "$tree/usr/share/applications" -name '*.desktop' | head -n 1)
metainfo=$(find "$tree/usr/share/metainfo" -name '*.metainfo.xml' | head -n 1)

# Debian's own checks, warnings included; informational tags are shown, not counted.
check "lintian finds no error and no warning" \
  lintian --fail-on error,warning --tag-display-limit 0 "$deb"
# Its hint that Graphics and Utility are both main categories is shown: the menu may list the
# tool under both, as intended.
check "desktop-file-validate finds no error and no warning in the desktop entry" \
  no_complaint ': (error|warning):' desktop-file-validate "$desktop"
# Its info that it cannot tell whether the id is a reversed domain is shown: the maker's domain
# is korvel.example, whose top-level domain it does not know.
check "appstreamcli finds no error and no warning in the metainfo" \
  no_complaint '^[EW]: ' appstreamcli validate --no-net --no-color "$metainfo"
check "the desktop entry is in Graphics and Utility and starts the command on the PATH" \
  equals "$(grep -E '^(Categories|Exec)=' "$desktop" | sort | tr '\n' ' ')" \
  "Categories=Graphics;Utility; Exec=$package "
check "its comment is localised (Russian from the tool's texts)" \
  grep -qxF 'Comment[ru]=Цвет под курсором' "$desktop"

icon=$(sed -n 's/^Icon=//p' "$desktop")
icon_sizes() {
  local size
  for size in 16 24 32 48 64 128 256; do
    [ "$(identify -format '%w %h' "$tree/usr/share/icons/hicolor/${size}x$size/apps/$icon.png" 2>/dev/null)" = "$size $size" ] ||
      { echo "   (no ${size}-pixel icon)" >&2; return 1; }
  done
}
check "the icon is in the hicolor theme at 16 to 256 pixels" icon_sizes

# Installed stripped; the debug information is in the release build, linked by checksum.
debug_split() {
  local file debug sections
  # Whole outputs first: grep -q would end a pipe early, and pipefail count that as a failure.
  for file in ostrel data/app.so; do
    debug="$repo/build/linux-release/debug/$(basename "$file").debug"
    sections=$(readelf -S "$tree$lib/$file")
    grep -q '\.debug_info' <<<"$sections" && { echo "   ($file has debug info)" >&2; return 1; }
    grep -q '\.symtab' <<<"$sections" && { echo "   ($file has symbols)" >&2; return 1; }
    grep -q '\.debug_info' <<<"$(readelf -S "$debug" 2>/dev/null)" || { echo "   (no $debug)" >&2; return 1; }
    # The link names the debug file, and gdb accepts the pair only with the right checksum.
    objcopy --dump-section .gnu_debuglink="$work/link" "$tree$lib/$file" 2>/dev/null &&
      grep -qa "$(basename "$debug")" "$work/link" || { echo "   ($file has no debug link)" >&2; return 1; }
  done
}
check "ostrel and app.so are stripped, their debug information kept in the build" debug_split

# The licence page's libraries (picker/licenses) are the copyright file's, and every library the
# binaries link, besides the C and C++ runtime, has its text there.
copyright="$tree/usr/share/doc/$package/copyright"
page_libraries() {
  local f
  for f in "$repo"/picker/licenses/*.txt; do basename "$f" .txt; done | sed 's/\.linux$//' | sort -f
}
copyright_libraries() { sed -n 's/^==== \(.*\) ====$/\1/p' "$copyright" | sort -f; }
check "the copyright file lists the libraries of the licence page" \
  equals "$(copyright_libraries | tr '\n' ' ')" "$(page_libraries | tr '\n' ' ')"
declare -A licence_of=(
  [libfreetype.so.6]=FreeType [libharfbuzz.so.0]=HarfBuzz [libfontconfig.so.1]=fontconfig
  [libX11.so.6]=libX11 [libXext.so.6]=libXext [libXrandr.so.2]=libXrandr
  [libdbus-1.so.3]=D-Bus [libxkbcommon.so.0]=libxkbcommon [libpng16.so.16]=libpng [libz.so.1]=zlib
  [libXi.so.6]=libXi [libxcb.so.1]=libxcb
)
# What the sources open by name at run time, tests aside.
opened_libraries() {
  (cd "$repo" && grep -rhoE --include='*.cpp' --exclude-dir=tests '"lib[A-Za-z0-9_+-]+\.so\.[0-9]+"' \
    core engine host picker plugins toolkit | tr -d '"' | sort -u)
}
linked_libraries_covered() {
  local soname ok=0
  for soname in $({ readelf -d "$tree$lib/ostrel" "$tree$lib/data/app.so" |
    sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; opened_libraries; } | sort -u); do
    case $soname in libc.so.* | libm.so.* | libstdc++.so.* | libgcc_s.so.* | ld-linux*) continue ;; esac
    if [ -z "${licence_of[$soname]:-}" ] || ! grep -qxF "${licence_of[$soname]}" <<<"$(copyright_libraries)"; then
      echo "   (no licence text for $soname)" >&2
      ok=1
    fi
  done
  return $ok
}
check "every library the binaries link or open has its licence in the copyright file" \
  linked_libraries_covered
opened_are_dependencies() {
  local soname owner ok=0
  for soname in $(opened_libraries); do
    owner=$(dpkg -S "*/$soname" 2>/dev/null | sed -n '1s/:.*//p')
    grep -qE "(^|, )$owner( |,|$)" <<<"$(dpkg-deb -f "$deb" Depends)" ||
      { echo "   ($soname, of ${owner:-no package}, is no dependency)" >&2; ok=1; }
  done
  return $ok
}
check "the libraries the program opens by name are dependencies too" opened_are_dependencies
size=$(stat -c %s "$deb")
check "the package is at most 3 MB ($((size / 1024)) KiB)" test "$size" -le $((3 * 1024 * 1024))

# Installed on this machine: dpkg waits for no lock of its own, so a busy lock is tried again.
dpkg_retrying() {
  local i output
  for i in $(seq 1 60); do
    output=$(as_root dpkg "$@" 2>&1) && return 0
    grep -qi 'lock' <<<"$output" || { sed 's/^/   /' <<<"$output" >&2; return 1; }
    sleep 2
  done
  return 1
}
files=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's#^\./#/#; s#/$##' | grep -vx '' | grep -v '^/$')
check "dpkg -i installs the package" dpkg_retrying -i "$deb"
check "dapplet is a command on the PATH" equals "$(command -v "$package")" "/usr/bin/$package"

e2e_display
e2e_openbox
settings_dir="$work/settings"
window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(window_named "$1")" ]; }
(cd / && KORVEL_DATA_DIR="$settings_dir" exec "$package") >"$work/out" 2>"$work/err" &
dapplet_pid=$!
pids+=("$dapplet_pid")
check "started from the PATH, it shows its window titled Dapplet" wait_for 30 has_window Dapplet
sleep 1
# The installed data/ was found: the tool drew its screen and stored its first choices.
check "the installed program draws the tool and stores its settings" \
  wait_for 10 grep -q '"locale"' "$settings_dir/dapplet/settings.json"
import -window root "$work/deb-window.png" 2>/dev/null && cp "$work/deb-window.png" "$repo/build/package-deb-window.png"
xdotool key alt+F4
exited() { ! kill -0 "$dapplet_pid" 2>/dev/null; }
wait_for 10 exited
wait "$dapplet_pid"
check "closed, it ends with exit code 0" equals "$?" 0

check "dpkg -r removes the package" dpkg_retrying -r "$package"
leftovers() {
  local f left=0
  for f in $files; do
    [ -e "$f" ] || [ -L "$f" ] || continue
    # Shared folders such as /usr/share/icons/hicolor stay for the other packages.
    [ -d "$f" ] && [ ! -L "$f" ] && [ -n "$(dpkg -S "$f" 2>/dev/null)" ] && continue
    echo "   (left behind: $f)" >&2
    left=1
  done
  return $left
}
check "nothing of the package is left behind" leftovers
# Forgotten, or known as not installed.
not_installed() {
  local status
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)
  [ -z "$status" ] || equals "$status" not-installed
}
check "dpkg knows it no more" not_installed

echo "deb: $passed passed, $failed failed"
[ "$failed" = 0 ]
