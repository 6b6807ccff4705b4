#!/usr/bin/env bash
# Builds Release and measures the performance figures, each beside its reference: a bare simulator
# measured in the same run, or the target the figure must meet. Prints one table of figures and ratios;
# each figure is the median of RUNS runs.
#   scripts/bench.sh [rules|server|render|all]      (default: all)
# Environment: RUNS (3), BUILD_DIR (build/bench), JOBS, BOT_GAMES (5000), RANDOM_GAMES (20000),
#              LOAD_SIZES (2500 5000 10000 20000 40000: the numbers of clients of the server's load runs),
#              LOAD_SECONDS (30),
#              TABLE_RUNS (RUNS: whole autoplayed games of the app for each case of the table frame).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build/bench}
RUNS=${RUNS:-3}
JOBS=${JOBS:-$(nproc)}
BOT_GAMES=${BOT_GAMES:-5000}
RANDOM_GAMES=${RANDOM_GAMES:-20000}
LOAD_SIZES=${LOAD_SIZES:-${LOAD_CLIENTS:-2500 5000 10000 20000 40000}}
LOAD_SECONDS=${LOAD_SECONDS:-30}
what=${1:-all}
case "$what" in rules | server | render | all) ;; *)
  echo "usage: $0 [rules|server|render|all]" >&2
  exit 2
  ;;
esac

targets=()
[[ $what == all || $what == rules ]] && targets+=(ludo_selfplay bench_classes_model)
[[ $what == all || $what == server ]] && targets+=(ludo_loadbench)
[[ $what == all || $what == render ]] && targets+=(bench_engine_render bench_classes_shell)
echo "building ${targets[*]} (Release, $BUILD_DIR) ..." >&2
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUDO_BUILD_TESTS=ON -DLUDO_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" --target "${targets[@]}" >/dev/null

SELFPLAY="$BUILD_DIR/apps/ludo_selfplay/ludo_selfplay"
MODEL_BENCH="$BUILD_DIR/tests/Classes/model/bench/bench_classes_model"
LOADBENCH="$BUILD_DIR/apps/ludo_loadbench/ludo_loadbench"
RENDER_BENCH="$BUILD_DIR/tests/engine/bench/bench_engine_render"
TABLE_BENCH="$BUILD_DIR/tests/Classes/shell/bench/bench_classes_shell"
TABLE_RUNS=${TABLE_RUNS:-$RUNS}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }

# The median of a Google Benchmark's repetitions: its time in the given unit, or one of its counters.
bench_median() { # binary filter field
  bench_json "$1" "$2" |
    awk -v field="\"$3\"" -v single=$((RUNS < 2)) '
      /"name":/ { median = single || ($0 ~ /_median"/) }  # one run has no aggregates
      median && index($0, field ":") { sub(/.*: */, ""); sub(/,$/, ""); print; exit }'
}
# A Google Benchmark's repetitions as JSON, and out of it the median of one case's field.
bench_json() { # binary filter
  "$1" --benchmark_filter="$2" --benchmark_repetitions="$RUNS" --benchmark_report_aggregates_only=true \
    --benchmark_format=json 2>/dev/null
}
pick() { # json case field
  echo "$1" | awk -v want="\"$2$( ((RUNS < 2)) || echo _median)\"" -v field="\"$3\"" '
    /"name":/ { here = index($0, "\"name\": " want ",") > 0 }
    here && index($0, field ":") { sub(/.*: */, ""); sub(/,$/, ""); print; exit }'
}

# Runs a program RUNS times, keeping each run's output in outputs[].
outputs=()
run_program() {
  outputs=()
  for _ in $(seq "$RUNS"); do outputs+=("$("$@" 2>/dev/null)"); done
}
# The median over the kept outputs of the first number after the pattern.
figure() { # pattern
  for out in "${outputs[@]}"; do
    echo "$out" | grep -o "$1[^0-9]*[0-9.]*" | head -n 1 | grep -o '[0-9.]*$'
  done | median
}

rows=()
row() { rows+=("$(printf '%-46s %14s %14s %9s  %s' "$1" "$2" "$3" "$4" "$5")"); }
ratio() { awk -v a="$1" -v b="$2" -v d="${3:-2}" 'BEGIN { if (b == 0) print "-"; else printf "%.*f", d, a / b }'; }
fmt() { awk -v v="$1" -v d="${2:-1}" 'BEGIN { printf "%.*f", d, v }'; }

# ---- Rules and bot -------------------------------------------------------------------------------
if [[ $what == all || $what == rules ]]; then
  echo "rules and bot ..." >&2
  # The reference's rate is per processor second (the benchmark library's rates are), so the
  # random player's is taken the same way; wall-clock figures stand in the notes.
  ref=$(bench_median "$MODEL_BENCH" '^BM_ReferenceRandomPlayout$' 'games/s')
  run_program "$SELFPLAY" --policy random --players 4 --game 400 --games "$RANDOM_GAMES" --seed 1
  random=$(figure 'games per cpu second:')
  randomWall=$(figure 'games per second:')
  row "random play through the rules (games/cpu s)" "$(fmt "$random")" "$(fmt "$ref")" "$(ratio "$random" "$ref")" \
    "reference: bare random playout; wall clock $(fmt "$randomWall") games/s; goal ratio >= 0.50"
  run_program "$SELFPLAY" --games "$BOT_GAMES" --seed 1
  bot=$(figure 'games per second:')
  botCpu=$(figure 'games per cpu second:')
  mean=$(figure 'mean')
  worst=$(figure 'worst')
  row "bot on every seat (games/s)" "$(fmt "$bot")" "2500" "$(ratio "$bot" 2500)" \
    "$(fmt "$botCpu") games per cpu second; goal ratio >= 1"
  run_program "$SELFPLAY" --games "$BOT_GAMES" --seed 1 --unchecked
  unchecked=$(figure 'games per cpu second:')
  cost=$(awk -v c="$botCpu" -v u="$unchecked" 'BEGIN { printf "%.1f", 100 * (1 - c / u) }')
  row "invariant check, share of the bot run (%)" "$cost" "10" "$(ratio "$cost" 10)" \
    "by cpu time; unchecked $(fmt "$unchecked") games per cpu second; goal ratio < 1"
  row "bot decision, mean in self-play (us)" "$mean" "2" "$(ratio "$mean" 2)" "worst $worst us; goal ratio < 1"
  first=$(bench_median "$MODEL_BENCH" '^BM_BotFirstMoveOneDie$' 'real_time')
  row "bot first move, one die (us)" "$(fmt "$first" 2)" "2" "$(ratio "$first" 2)" "benchmark; goal ratio < 1"
  sequence=$(bench_median "$MODEL_BENCH" '^BM_BotDecisionOneDie$' 'real_time')
  row "bot whole sequence, one die (us)" "$(fmt "$sequence" 2)" "2" "$(ratio "$sequence" 2)" \
    "benchmark, with the sequence's state and metrics"
  chain=$(bench_median "$MODEL_BENCH" '^BM_BotDecisionOnLongChain$' 'real_time')
  chainCpu=$(bench_median "$MODEL_BENCH" '^BM_BotDecisionOnLongChain$' 'cpu_time')
  row "bot decision, eleven revealed dice (ms)" "$(fmt "$chain" 3)" "0.5" "$(ratio "$chain" 0.5)" \
    "benchmark, whole sequence; cpu $(fmt "$chainCpu" 3) ms; goal ratio < 1"
  chainFirst=$(bench_median "$MODEL_BENCH" '^BM_BotFirstMoveOnLongChain$' 'real_time')
  row "bot first move, eleven revealed dice (ms)" "$(fmt "$chainFirst" 3)" "0.5" "$(ratio "$chainFirst" 0.5)" \
    "benchmark, the decision as a room makes it; goal ratio < 1"
fi

# ---- Server load (apps/ludo_loadbench) -----------------------------------------------------------
# One set of rows per number of clients in LOAD_SIZES. Up to 10,000 clients the references are the
# first goals (tick 5 ms, action-to-state 10 ms, 55 KiB a connection); from 20,000 on, those of
# "20,000 with room to spare" (3 ms, 8 ms, 10 KiB). The machine may be shared: each set notes the
# load average during its runs and the server's processor time per second of the run.
if [[ $what == all || $what == server ]]; then
  for clients in $LOAD_SIZES; do
    echo "server load, $clients clients for $LOAD_SECONDS s ..." >&2
    ticks=() tickCpus=() latencies=() memory=() threads=() idle=() joined=() loads=() cpus=() unstarted=()
    for _ in $(seq "$RUNS"); do
      out=$("$LOADBENCH" --clients "$clients" --seconds "$LOAD_SECONDS" 2>/dev/null || true)
      ticks+=("$(echo "$out" | grep '^game-logic tick  ' | grep -o 'p99 [0-9.]*' | grep -o '[0-9.]*$')")
      tickCpus+=("$(echo "$out" | grep '^game-logic tick cpu' | grep -o 'p99 [0-9.]*' | grep -o '[0-9.]*$')")
      unstarted+=("$(echo "$out" | grep '^clients not started' | grep -o 'started *[0-9]*' | grep -o '[0-9]*$' || true)")
      latencies+=("$(echo "$out" | grep '^action-to-state latency' | grep -o 'p99 [0-9.]*' | grep -o '[0-9.]*$')")
      memory+=("$(echo "$out" | grep '^server resident memory' | grep -o '[0-9.]* KiB per' | grep -o '^[0-9.]*')")
      idle+=("$(echo "$out" | grep '^server threads' | grep -o '[0-9]* before' | grep -o '^[0-9]*')")
      threads+=("$(echo "$out" | grep '^server threads' | grep -o 'at most [0-9]*' | grep -o '[0-9]*$')")
      joined+=("$(echo "$out" | grep '^clients connected' | grep -o 'connected *[0-9]*' | grep -o '[0-9]*$')")
      loads+=("$(echo "$out" | grep '^machine load average' | grep -o '[0-9.]* at the end' | grep -o '^[0-9.]*')")
      cpus+=("$(echo "$out" | grep '^CPU used' | awk '{ for (i = 1; i <= NF; ++i) if ($i == "server") s = $(i + 1);
                                                         print s / $(NF - 1) }')")
    done
    tick=$(printf '%s\n' "${ticks[@]}" | median)
    tickCpu=$(printf '%s\n' "${tickCpus[@]}" | median)
    notStarted=$(printf '%s\n' "${unstarted[@]}" | median)
    latency=$(printf '%s\n' "${latencies[@]}" | median)
    kib=$(printf '%s\n' "${memory[@]}" | median)
    most=$(printf '%s\n' "${threads[@]}" | median)
    before=$(printf '%s\n' "${idle[@]}" | median)
    connected=$(printf '%s\n' "${joined[@]}" | median)
    load=$(printf '%s\n' "${loads[@]}" | median)
    cpu=$(printf '%s\n' "${cpus[@]}" | median)
    if ((clients >= 20000)); then refTick=3 refLatency=8 refKib=10; else refTick=5 refLatency=10 refKib=55; fi
    # Three decimals: 19,920 of 20,000 would show as 1.00 with two.
    row "server clients connected, $clients clients" "${connected:--}" "$clients" \
      "$(ratio "${connected:-0}" "$clients" 3)" \
      "load average ${load:--}; server cpu $(fmt "${cpu:-0}" 2) s/s${notStarted:+; $notStarted not started (descriptor limit)}; goal ratio = 1"
    row "  tick p99 (ms)" "${tick:--}" "$refTick" "$(ratio "${tick:-0}" "$refTick")" \
      "loop thread's cpu a tick p99 ${tickCpu:--} ms; goal ratio < 1"
    row "  action-to-state p99 (ms)" "${latency:--}" "$refLatency" "$(ratio "${latency:-0}" "$refLatency")" \
      "goal ratio < 1"
    row "  memory per connection (KiB)" "${kib:--}" "$refKib" "$(ratio "${kib:-0}" "$refKib")" "goal ratio <= 1"
    row "  server threads with the clients" "${most:--}" "${before:--}" "$(ratio "${most:-0}" "${before:-1}")" \
      "reference: before any client; goal ratio = 1"
  done
fi

# ---- Engine render (tests/engine/bench) ----------------------------------------------------------
if [[ $what == all || $what == render ]]; then
  echo "engine render ..." >&2
  export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
  frame=$(bench_median "$RENDER_BENCH" '^BM_FrameOfSpritesAndLabels/500/200$' 'real_time')
  calls=$(bench_median "$RENDER_BENCH" '^BM_FrameOfSpritesAndLabels/500/200$' 'draw_calls')
  unbatched=$(bench_median "$RENDER_BENCH" '^BM_FrameOfSpritesAndLabelsUnbatched/500/200$' 'real_time')
  row "frame of 500 sprites and 200 labels (ms)" "$(fmt "${frame:-0}" 2)" "4" "$(ratio "${frame:-0}" 4)" \
    "off-screen; goal ratio < 1"
  row "  the same frame unbatched (ms)" "$(fmt "${unbatched:-0}" 2)" "$(fmt "${frame:-0}" 2)" \
    "$(ratio "${unbatched:-0}" "${frame:-0}")" "every draw to SDL as it comes; ratio = speed-up"
  row "  draw calls a frame, batched" "$(fmt "${calls:-0}" 0)" "701" "$(ratio "${calls:-0}" 701)" \
    "reference: one per node (500 sprites, 200 labels, 1 layer)"
  damaged=$(bench_median "$RENDER_BENCH" '^BM_FrameOfSpritesAndLabelsDamage/500/200$' 'real_time')
  row "  the same frame drawn where it changed (ms)" "$(fmt "${damaged:-0}" 2)" "$(fmt "${frame:-0}" 2)" \
    "$(ratio "${damaged:-0}" "${frame:-0}")" "50 sprites spin; the rest is left as drawn"
  # The app's own table (tests/Classes/shell/bench): whole games against the computer, played by the
  # app's autoplay through its scene manager, in-app server and HUD at 1080x1920 and the default
  # pace; each repetition is one game, timed as the engine thread's processor time a frame at the
  # table (update and draw), drawn where it changed and drawn whole.
  echo "table frame: $((4 * TABLE_RUNS)) whole games (2 and 4 players, drawn where changed and whole;" \
    "1 to 6 minutes a game, TABLE_RUNS=$TABLE_RUNS) ..." >&2
  table=$(RUNS=$TABLE_RUNS bench_json "$TABLE_BENCH" '^BM_TableFrame(DrawnWhole)?/[24]/')
  for players in 2 4; do
    name="BM_TableFrame/$players/iterations:1/manual_time"
    whole="BM_TableFrameDrawnWhole/$players/iterations:1/manual_time"
    mean=$(RUNS=$TABLE_RUNS pick "$table" "$name" real_time)
    p50=$(RUNS=$TABLE_RUNS pick "$table" "$name" p50_ms)
    p99=$(RUNS=$TABLE_RUNS pick "$table" "$name" p99_ms)
    tableCalls=$(RUNS=$TABLE_RUNS pick "$table" "$name" draw_calls)
    drawn=$(RUNS=$TABLE_RUNS pick "$table" "$name" drawn)
    wholeMean=$(RUNS=$TABLE_RUNS pick "$table" "$whole" real_time)
    wholeP99=$(RUNS=$TABLE_RUNS pick "$table" "$whole" p99_ms)
    wholeCalls=$(RUNS=$TABLE_RUNS pick "$table" "$whole" draw_calls)
    row "table frame p99, $players players (ms)" "$(fmt "${p99:-0}" 2)" "8" "$(ratio "${p99:-0}" 8)" \
      "whole games at 1080x1920, default pace, with the HUD; p50 $(fmt "${p50:-0}" 2) ms; goal ratio <= 1"
    row "  table frame mean / 500-sprite frame" "$(fmt "${mean:-0}" 2)" "$(fmt "${frame:-0}" 2)" \
      "$(ratio "${mean:-0}" "${frame:-0}")" \
      "drawn where it changed: $(fmt "$(awk -v d="${drawn:-0}" 'BEGIN { print 100 * d }')" 0)% of frames, $(fmt "${tableCalls:-0}" 1) draw calls a frame"
    row "  table frame drawn whole / 500-sprite frame" "$(fmt "${wholeMean:-0}" 2)" "$(fmt "${frame:-0}" 2)" \
      "$(ratio "${wholeMean:-0}" "${frame:-0}")" \
      "every frame drawn whole; p99 $(fmt "${wholeP99:-0}" 2) ms, $(fmt "${wholeCalls:-0}" 1) draw calls a frame"
  done
fi

printf '\n%-46s %14s %14s %9s  %s\n' "figure (median of $RUNS runs)" "measured" "reference" "ratio" "note"
printf '%s\n' "${rows[@]}"
