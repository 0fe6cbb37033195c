# Sourced by the build scripts. One compiler cache serves every clone of the repository: paths
# below the source root enter the cache's key relative to it and the folder the compiler runs in
# is left out, so a clone in another folder (as CI makes one) compiles from what an earlier clone
# left in the cache. Debug information then names the folder of the clone that filled the cache.
ccache_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="$ccache_root"
export CCACHE_NOHASHDIR=true
unset ccache_root
