#!/usr/bin/env bash
# Builds the programs (release build in build/release) and runs one.
#   scripts/run.sh                      the standalone game server on the shipped configuration (Ctrl-C stops it)
#   scripts/run.sh <program> [args...]  any program of apps/: ludo_server, ludo_selfplay, ludo_loadbench, engine_demo
# Installs what is missing first (scripts/install_deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
BUILD_DIR=${BUILD_DIR:-build/release}
JOBS=${JOBS:-$(nproc)}

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUDO_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS"

program=${1:-ludo_server}
[ $# -gt 0 ] && shift
exe="$BUILD_DIR/apps/$program/$program"
if [ ! -x "$exe" ]; then
  echo "run.sh: no program named '$program'; the programs are:" >&2
  for d in "$BUILD_DIR"/apps/*/; do n=$(basename "$d"); [ -x "$d$n" ] && echo "  $n" >&2; done
  exit 2
fi
if [ "$program" = ludo_server ] && [ $# -eq 0 ]; then
  set -- --config assets/serverconfig_ludo_local.conf
fi
exec "$exe" "$@"
