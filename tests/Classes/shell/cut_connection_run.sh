#!/usr/bin/env bash
# An autoplayed game whose connection to the in-app server is cut in the middle of the game, as a
# lost network cuts it (the kernel destroys the app's socket: `ss -K`). The app must show the
# reconnecting sign, get the same seat back and play the game to its game-over popup.
#   cut_connection_run.sh DIR LUDO [ARGS...]    (ARGS: the run's options, e.g. --game-speed 3)
# DIR receives the run's log and its pictures of the table. Exits 77 (skipped) where this machine
# cannot cut a socket (not root, or a kernel without socket destruction).
set -u
# shellcheck source=reconnected_run_checks.sh
source "$(dirname "$0")/reconnected_run_checks.sh"
dir=$1
ludo=$2
shift 2
rm -rf "$dir"
mkdir -p "$dir"
log=$dir/run.log
pictures=$dir/table

fail() {
    echo "cut_connection_run: $*" >&2
    echo "--- the run's autoplay and reconnection lines:" >&2
    grep -E "autoplay:|reconnect|Reconnect|listening on" "$log" >&2
    exit 1
}

"$ludo" "$@" --screenshot-every 300 "$pictures" >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null' EXIT

# In the middle of the game: the table has been up for 600 frames.
deadline=$((SECONDS + 120))
until [ -e "$pictures/table_000600.png" ]; do
    kill -0 "$pid" 2>/dev/null || fail "the run ended before the game was under way"
    [ "$SECONDS" -lt "$deadline" ] || fail "no game under way after 120 s"
    sleep 0.05
done
port=$(grep -o 'listening on 127.0.0.1:[0-9]*' "$log" | head -n 1 | sed 's/.*://')
[ -n "$port" ] || fail "the in-app server named no port"
grep -q "autoplay: the server seated the player as session" "$log" || fail "the player was not seated"

cut=$(ss -K -t state established dst 127.0.0.1 dport = ":$port" 2>/dev/null | grep -c "127.0.0.1:$port")
if [ "$cut" -eq 0 ]; then
    echo "cut_connection_run: cannot cut the connection on this machine (ss -K needs root and a kernel that destroys sockets)"
    exit 77
fi
echo "cut_connection_run: cut $cut connection(s) to the in-app server on port $port"

wait "$pid"
rc=$?
trap - EXIT

check_reconnected_run "$log" "$rc"
