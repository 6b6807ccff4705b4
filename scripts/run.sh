#!/usr/bin/env bash
# Builds the programs (release build in build/release) and runs one.
#   scripts/run.sh                      the app: its window where a display exists, else the app played headless
#                                       by its autoplay
#   scripts/run.sh <program> [args...]  any program of apps/: ludo, ludo_server, ludo_selfplay, ludo_loadbench,
#                                       engine_demo, ui_gallery
# Installs what is missing first (scripts/install_deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
BUILD_DIR=${BUILD_DIR:-build/release}
JOBS=${JOBS:-$(nproc)}

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUDO_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS"

program=${1:-ludo}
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
no_display() {
  case "${SDL_VIDEODRIVER:-}" in offscreen | dummy) return 0 ;; esac
  [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]
}
if [ "$program" = ludo ] && [ $# -eq 0 ] && no_display; then
  set -- --headless --autoplay
fi
exec "$exe" "$@"
