# Shared settings of the project's scripts. Sourced, not run.
repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# Cross-built Windows libraries are cached per machine, outside the source tree, keyed by version.
export DAPPLET_CACHE_DIR=${DAPPLET_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/dapplet}
export DAPPLET_DEPS_DIR=${DAPPLET_DEPS_DIR:-$DAPPLET_CACHE_DIR/mingw-deps}

# The compiler cache keys objects by paths relative to the checkout, so every checkout shares them.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$repo_root}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-6G}

log() { printf '== %s\n' "$*" >&2; }

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}
