#!/usr/bin/env bash
# Cross-builds the compiled libraries of the Windows target with MinGW-w64, once per machine and
# version, into $DAPPLET_DEPS_DIR/<name>-<version>. Everything is linked statically later.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

toolchain="$repo_root/cmake/mingw-w64-x86_64.cmake"
mkdir -p "$DAPPLET_DEPS_DIR"

# Configures the CMake project in $2 for Windows in the build folder $3 with the further options
# given, builds it and installs it into $1, which is then marked done.
cross_build() {
  local prefix=$1 srcdir=$2 build=$3
  shift 3
  cmake -S "$srcdir" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >/dev/null
  cmake --build "$build" -j2 >/dev/null
  cmake --install "$build" >/dev/null
  touch "$prefix/.done"
}

build_googletest() {
  local version
  version=$(dpkg-query -W -f='${Version}' googletest | sed 's/-.*//')
  local prefix="$DAPPLET_DEPS_DIR/googletest-$version"
  [ -f "$prefix/.done" ] && return 0
  log "cross-building GoogleTest $version"
  local work
  work=$(mktemp -d)
  cross_build "$prefix" /usr/src/googletest "$work" -Dgtest_disable_pthreads=OFF
  rm -rf "$work"
}

# apt-get source needs deb-src entries. They are derived from the binary entries already
# configured for this release, so the archive is the one the machine already uses.
ensure_deb_src() {
  if apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -qx 'Sources'; then
    return 0
  fi
  local codename
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  local tmp
  tmp=$(mktemp)
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    grep -qE "^Suites:.*\b$codename\b" "$f" || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$f" >>"$tmp"
    printf '\n' >>"$tmp"
  done
  if [ -s "$tmp" ]; then
    as_root install -m 644 "$tmp" /etc/apt/sources.list.d/dapplet-deb-src.sources
  else
    grep -hE "^deb[[:space:]].*[[:space:]]$codename([-[:space:]]|$)" \
      /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      sed -E 's/^deb([[:space:]])/deb-src\1/' >"$tmp" || true
    [ -s "$tmp" ] || { rm -f "$tmp"; echo "no $codename entry in apt's sources" >&2; return 1; }
    as_root install -m 644 "$tmp" /etc/apt/sources.list.d/dapplet-deb-src.list
  fi
  rm -f "$tmp"
  log "added deb-src entries for $codename; updating apt's lists"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
}

# Unpacks Debian's source package $1 at the version of the installed binary package $2 into $3.
# Falls back to the archive's current version when the installed one is no longer served.
fetch_source() {
  local src=$1 bin=$2 dest=$3
  local version
  version=$(dpkg-query -W -f='${Version}' "$bin")
  ensure_deb_src
  mkdir -p "$dest"
  (cd "$dest" && { apt-get source -qq "$src=$version" >/dev/null 2>&1 ||
    apt-get source -qq "$src" >/dev/null; })
  find "$dest" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

# FreeType and HarfBuzz, static, at the versions of the Linux -dev packages, so that the same font
# files give the same glyphs on both targets. Only what the engine uses is enabled: TrueType and
# OpenType/CFF fonts from plain files (no compressed or colour-bitmap fonts).
build_freetype() {
  local version
  version=$(dpkg-query -W -f='${Version}' libfreetype-dev)
  local prefix="$DAPPLET_DEPS_DIR/freetype-$version"
  [ -f "$prefix/.done" ] && return 0
  log "cross-building FreeType $version"
  local work
  work=$(mktemp -d)
  local srcdir
  srcdir=$(fetch_source freetype libfreetype-dev "$work/src")
  cross_build "$prefix" "$srcdir" "$work/build" -DBUILD_SHARED_LIBS=OFF \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON
  rm -rf "$work"
}

build_harfbuzz() {
  local version
  version=$(dpkg-query -W -f='${Version}' libharfbuzz-dev)
  local prefix="$DAPPLET_DEPS_DIR/harfbuzz-$version"
  [ -f "$prefix/.done" ] && return 0
  log "cross-building HarfBuzz $version"
  local work
  work=$(mktemp -d)
  local srcdir
  srcdir=$(fetch_source harfbuzz libharfbuzz-dev "$work/src")
  # The engine hands HarfBuzz the font bytes itself and uses its built-in OpenType functions, so
  # neither FreeType nor GLib nor ICU is needed here.
  cross_build "$prefix" "$srcdir" "$work/build" -DBUILD_SHARED_LIBS=OFF \
    -DHB_HAVE_FREETYPE=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_ICU=OFF \
    -DHB_HAVE_GRAPHITE2=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF \
    -DHB_HAVE_INTROSPECTION=OFF
  rm -rf "$work"
}

build_googletest
build_freetype
build_harfbuzz
