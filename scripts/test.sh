#!/usr/bin/env bash
# Installs what is missing (scripts/install_deps.sh), builds everything under AddressSanitizer +
# UndefinedBehaviorSanitizer and runs every test: each case on its own under ctest, then each test
# program once whole with its cases shuffled (a fixed seed, LUDO_SHUFFLE_SEED), so a test that
# passes only alone or only in one order fails here.
# Usage: scripts/test.sh [extra ctest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
BUILD_DIR=${BUILD_DIR:-build/asan}
JOBS=${JOBS:-$(nproc)}
# A sanitized compile of the larger test files takes up to about 3.5 GB: no more compile jobs than the
# memory holds, or the compiler is killed half-way through the build.
mem_jobs=$(awk '/^MemAvailable:/ { n = int($2 / (3584 * 1024)); print (n < 1 ? 1 : n) }' /proc/meminfo)
BUILD_JOBS=${BUILD_JOBS:-$((JOBS < mem_jobs ? JOBS : mem_jobs))}

# Headless: tests render off-screen and play no sound.
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUDO_ASAN=ON -DLUDO_WERROR=ON -DLUDO_BUILD_BENCHMARKS=OFF
cmake --build "$BUILD_DIR" -j "$BUILD_JOBS"

# ---- ThreadSanitizer: the programs with the server's, the transport's and the table's threads ---
# A build of its own with only those programs, built and run in the background while the tests
# below run; each case on its own under ctest, and any report fails it (the sanitizer's exit code).
# LUDO_SKIP_TSAN=1 leaves it out.
TSAN_BUILD_DIR=${TSAN_BUILD_DIR:-build/tsan}
TSAN_PROGRAMS="test_classes_server test_app_core_net test_app_core_server test_classes_table"
TSAN_SUMMARY="$TSAN_BUILD_DIR/tsan-summary.log"
run_tsan() {
  set -e
  cmake -S . -B "$TSAN_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUDO_TSAN=ON -DLUDO_BUILD_BENCHMARKS=OFF \
    >"$TSAN_BUILD_DIR/configure.log" 2>&1
  # shellcheck disable=SC2086
  cmake --build "$TSAN_BUILD_DIR" -j "$(( (BUILD_JOBS + 1) / 2 ))" --target $TSAN_PROGRAMS ludo_server
  # atexit_sleep_ms=0: the sanitizer otherwise sleeps a second in every exit, which the tests that
  # time a program's stop would count as the program's.
  TSAN_OPTIONS="halt_on_error=0:second_deadlock_stack=1:atexit_sleep_ms=0" ctest --test-dir "$TSAN_BUILD_DIR" -j "$(( (JOBS + 1) / 2 ))" \
    --output-on-failure --timeout 300 -L "^(${TSAN_PROGRAMS// /|})\$"
}
SHUFFLE_SEED=${LUDO_SHUFFLE_SEED:-1}
TSAN_PID=
if [ "${LUDO_SKIP_TSAN:-0}" != 1 ]; then
  mkdir -p "$TSAN_BUILD_DIR"
  export -f run_tsan
  export TSAN_BUILD_DIR TSAN_PROGRAMS BUILD_JOBS JOBS
  # A process group of its own, so that a run that stops early ends the whole background job.
  setsid bash -c run_tsan >"$TSAN_SUMMARY" 2>&1 &
  TSAN_PID=$!
  trap 'if [ -n "$TSAN_PID" ]; then kill -- "-$TSAN_PID" 2>/dev/null || true; fi' EXIT
fi
CTEST_LOG="$BUILD_DIR/ctest-summary.log"
ctest --test-dir "$BUILD_DIR" -j "$JOBS" --output-on-failure --timeout 300 "$@" | tee "$CTEST_LOG"

# ---- Each test program whole, shuffled ---------------------------------------------------------
SHUFFLE_LOGS="$BUILD_DIR/shuffled"
rm -rf "$SHUFFLE_LOGS"
mkdir -p "$SHUFFLE_LOGS"
run_shuffled() {  # <working folder> <program>: its output goes to a log, shown when it fails
  local log
  log="$SHUFFLE_LOGS/$(basename "$2").log"
  if (cd "$1" && timeout 600 "$2" --gtest_shuffle --gtest_random_seed="$SHUFFLE_SEED") >"$log" 2>&1; then
    echo "passed $(basename "$2")"
  else
    echo "FAILED $(basename "$2") (seed $SHUFFLE_SEED):"
    tail -n 60 "$log"
  fi
}
export -f run_shuffled
export SHUFFLE_SEED SHUFFLE_LOGS
SHUFFLE_SUMMARY="$BUILD_DIR/shuffled-summary.log"
tr '\t' '\n' <"$BUILD_DIR/test_programs.txt" | xargs -d '\n' -n 2 -P "$JOBS" bash -c 'run_shuffled "$0" "$1"' \
  | tee "$SHUFFLE_SUMMARY"
programs=$(grep -c '' "$BUILD_DIR/test_programs.txt")
failed=$(grep -c '^FAILED' "$SHUFFLE_SUMMARY" || true)
SHUFFLE_TALLY="shuffled whole-program runs (seed $SHUFFLE_SEED): $((programs - failed)) of $programs programs passed"
echo "$SHUFFLE_TALLY"
[ "$failed" -eq 0 ] || exit 1

# The toolkit's gallery: every popup, toast, the indicator, tiles, avatars and effects rendered
# off-screen; a missing or blank picture fails the run. The pictures stay for people to look at.
GALLERY_DIR="$BUILD_DIR/ui_gallery"
"$BUILD_DIR/apps/ui_gallery/ui_gallery" --screenshot "$GALLERY_DIR" | grep '^ui_gallery:'
"$BUILD_DIR/apps/ui_gallery/ui_gallery" --verify "$GALLERY_DIR"

# The app headless: the loading and the login screen written as pictures, each from a first start
# (the program fails on a blank picture). The pictures stay for people to look at.
LUDO_SHOTS="$BUILD_DIR/ludo_screenshots"
rm -rf "$LUDO_SHOTS"
mkdir -p "$LUDO_SHOTS"
for shot in loading:0.3 login:3; do
  name=${shot%%:*}
  LUDO_WRITABLE_PATH="$LUDO_SHOTS/$name-writable" "$BUILD_DIR/apps/ludo/ludo" --headless --fast-start --server-port 0 \
    --screenshot "$LUDO_SHOTS/$name.png" --after "${shot#*:}" | grep '^ludo:'
done

# The game table: the board's scripted pictures (start, mid-game, blast, callouts, game over), then
# a whole game against the computer on the in-app server played by taps, a picture every 3000
# frames (a quarter of the design size keeps the sanitized build quick); a game that does not end
# or a blank picture fails the run.
BOARD_DIR="$BUILD_DIR/ludo_table"
rm -rf "$BOARD_DIR"
"$BUILD_DIR/apps/ludo_table/ludo_table" --screenshots "$BOARD_DIR/scripted" | grep -o 'ludo_table:.*'
"$BUILD_DIR/apps/ludo_table/ludo_table" --verify "$BOARD_DIR/scripted"
"$BUILD_DIR/apps/ludo_table/ludo_table" --autoplay --players 2 --seed 1 --frame-scale 0.25 \
  --screenshot-every 3000 "$BOARD_DIR/autoplay" | grep -o 'ludo_table:.*'
"$BUILD_DIR/apps/ludo_table/ludo_table" --verify-frames "$BOARD_DIR/autoplay"

# ---- Fuzzing: the game protocol's validators, frame reader, handshake and message 12 (libFuzzer) -
# A separate clang build; each target runs for a bounded time from the generated seed corpus and
# any sanitizer report or crash fails the script. The corpus starts afresh and the seed is fixed, so
# a run repeats the same inputs (a slower machine runs a prefix of them). LUDO_FUZZ_SECONDS shortens
# or lengthens the runs, LUDO_FUZZ_SEED picks other inputs; LUDO_SKIP_FUZZ=1 leaves the section out.
if [ "${LUDO_SKIP_FUZZ:-0}" != 1 ]; then
  FUZZ_BUILD_DIR=${FUZZ_BUILD_DIR:-build/fuzz}
  FUZZ_SECONDS=${LUDO_FUZZ_SECONDS:-30}
  FUZZ_SEED=${LUDO_FUZZ_SEED:-1}
  cmake -S . -B "$FUZZ_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DLUDO_FUZZ=ON -DLUDO_WERROR=ON -DLUDO_BUILD_BENCHMARKS=OFF
  cmake --build "$FUZZ_BUILD_DIR" -j "$BUILD_JOBS" --target net_fuzzvalidators net_fuzzframereader net_fuzzhandshake \
    net_fuzzclientidentity net_fuzzseeds
  FUZZ_BIN="$FUZZ_BUILD_DIR/tests/app_core/net/fuzz"
  CORPUS="$FUZZ_BUILD_DIR/corpus"
  rm -rf "$CORPUS"
  mkdir -p "$CORPUS/validators" "$CORPUS/frames" "$CORPUS/handshake" "$CORPUS/identity"
  "$FUZZ_BIN/net_fuzzseeds" "$CORPUS/validators" "$CORPUS/frames" "$CORPUS/handshake" "$CORPUS/identity"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
    "$FUZZ_BIN/net_fuzzvalidators" -seed="$FUZZ_SEED" -max_total_time="$FUZZ_SECONDS" -timeout=10 -max_len=10003 \
    -artifact_prefix="$FUZZ_BUILD_DIR/" "$CORPUS/validators"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
    "$FUZZ_BIN/net_fuzzframereader" -seed="$FUZZ_SEED" -max_total_time="$FUZZ_SECONDS" -timeout=10 -max_len=65536 \
    -artifact_prefix="$FUZZ_BUILD_DIR/" "$CORPUS/frames"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
    "$FUZZ_BIN/net_fuzzhandshake" -seed="$FUZZ_SEED" -max_total_time="$FUZZ_SECONDS" -timeout=10 -max_len=4096 \
    -artifact_prefix="$FUZZ_BUILD_DIR/" "$CORPUS/handshake"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
    "$FUZZ_BIN/net_fuzzclientidentity" -seed="$FUZZ_SEED" -max_total_time="$FUZZ_SECONDS" -timeout=10 \
    -max_len=10000 -artifact_prefix="$FUZZ_BUILD_DIR/" "$CORPUS/identity"
fi

# The tests' tallies once more, last, so they are not lost above the fuzzers' output.
grep -E '^[0-9]+% tests passed' "$CTEST_LOG" | tail -n 1
echo "$SHUFFLE_TALLY"
if [ -n "$TSAN_PID" ]; then
  tsan_status=0
  wait "$TSAN_PID" || tsan_status=$?
  TSAN_PID=
  echo "under ThreadSanitizer: $(grep -E '^[0-9]+% tests passed' "$TSAN_SUMMARY" | tail -n 1)"
  if [ "$tsan_status" -ne 0 ]; then
    echo "ThreadSanitizer runs failed ($TSAN_SUMMARY):"
    tail -n 80 "$TSAN_SUMMARY"
    exit 1
  fi
fi
