#!/usr/bin/env bash
# Cross-builds the compiled libraries of the Windows target with MinGW-w64, once per machine and
# version, into $DAPPLET_DEPS_DIR/<name>-<version>. Everything is linked statically later.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

toolchain="$repo_root/cmake/mingw-w64-x86_64.cmake"
mkdir -p "$DAPPLET_DEPS_DIR"

build_googletest() {
  local version
  version=$(dpkg-query -W -f='${Version}' googletest | sed 's/-.*//')
  local prefix="$DAPPLET_DEPS_DIR/googletest-$version"
  [ -f "$prefix/.done" ] && return 0
  log "cross-building GoogleTest $version"
  local work
  work=$(mktemp -d)
  cmake -S /usr/src/googletest -B "$work" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -Dgtest_disable_pthreads=OFF >/dev/null
  cmake --build "$work" -j2 >/dev/null
  cmake --install "$work" >/dev/null
  rm -rf "$work"
  touch "$prefix/.done"
}

build_googletest
