#!/usr/bin/env bash
# An autoplayed game whose connection to the in-app server goes silent in the middle of the game, as
# a phone's network does in a tunnel, on a change from Wi-Fi to mobile data or with a sleeping radio:
# for LOSS seconds packets are dropped, no reset either way, and then the network is back. The app
# must find the connection dead by itself, show the reconnecting sign, get the same seat back (the
# server logs the reconnection) and play the game to its game-over popup.
#   silent_loss_run.sh DIR LOSS WHAT LUDO [ARGS...]    (ARGS: the run's options, e.g. --game-speed 1)
# WHAT is what goes silent: "port", every packet to and from the server's port (no connection gets
# through until the network is back); "connection", the packets of the game's connection only (a
# change of network: the app's new connection gets through at once, while the server still counts
# the old one connected).
# DIR receives the run's log and its pictures of the table. The packets are dropped by an nftables
# rule in a network namespace the run makes for itself (unshare: as root, or in a user namespace of
# its own elsewhere), so nothing outside the run sees it. Exits 77 (skipped) where the machine allows
# no such namespace or has no nft.
set -u
# shellcheck source=reconnected_run_checks.sh
source "$(dirname "$0")/reconnected_run_checks.sh"

if [ "${1-}" != "--inside" ]; then
    if ! command -v nft >/dev/null 2>&1 || ! command -v unshare >/dev/null 2>&1 || ! command -v ip >/dev/null 2>&1; then
        echo "silent_loss_run: needs nft, unshare and ip (scripts/install_deps.sh installs them)"
        exit 77
    fi
    if [ "$(id -u)" -eq 0 ]; then
        namespace=(unshare --net)
    else
        namespace=(unshare --user --map-root-user --net)
    fi
    if ! "${namespace[@]}" sh -c 'ip link set lo up && nft add table inet probe' >/dev/null 2>&1; then
        echo "silent_loss_run: this machine gives the run no network namespace with a packet filter of its own"
        exit 77
    fi
    exec "${namespace[@]}" bash "$0" --inside "$@"
fi
shift

dir=$1
loss=$2
what=$3
ludo=$4
shift 4
rm -rf "$dir"
mkdir -p "$dir"
log=$dir/run.log
pictures=$dir/table

fail() {
    echo "silent_loss_run: $*" >&2
    echo "--- the run's autoplay and connection lines:" >&2
    grep -E "autoplay:|reconnect|Reconnect|listening on|ping time|ServerConnection|silent" "$log" >&2
    exit 1
}

ip link set lo up || fail "cannot bring the namespace's loopback up"

"$ludo" "$@" --screenshot-every 300 "$pictures" >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; nft delete table inet silent_loss 2>/dev/null' EXIT

# In the middle of the game: the table has been up for 600 frames, and the player's chat, emoji and
# gift have been shown (what is in flight when a connection dies is lost with it).
deadline=$((SECONDS + 120))
until [ -e "$pictures/table_000600.png" ] && [ -e "$pictures/table_chat_bubble.png" ] &&
    [ -e "$pictures/table_gift.png" ]; do
    kill -0 "$pid" 2>/dev/null || fail "the run ended before the game was under way"
    [ "$SECONDS" -lt "$deadline" ] || fail "no game under way after 120 s"
    sleep 0.05
done
port=$(grep -o 'listening on 127.0.0.1:[0-9]*' "$log" | head -n 1 | sed 's/.*://')
[ -n "$port" ] || fail "the in-app server named no port"
grep -q "autoplay: the server seated the player as session" "$log" || fail "the player was not seated"

# Loopback packets pass the output hook once each way: dropping there silences both directions.
case "$what" in
    port)
        match_out="tcp dport $port"
        match_in="tcp sport $port"
        ;;
    connection)
        app_port=$(ss -Htn state established "( dport = :$port )" | awk '{print $3}' | sed 's/.*://' | head -n 1)
        [ -n "$app_port" ] || fail "no connection to the in-app server to silence"
        match_out="tcp sport $app_port tcp dport $port"
        match_in="tcp sport $port tcp dport $app_port"
        ;;
    *) fail "WHAT is port or connection, not '$what'" ;;
esac
nft -f - <<EOF || fail "cannot add the rule that drops the packets"
table inet silent_loss {
    chain out {
        type filter hook output priority 0; policy accept;
        $match_out drop
        $match_in drop
    }
}
EOF
started=$(date +%s%3N)
echo "silent_loss_run: every packet of ($match_out) and ($match_in) dropped for $loss s"
found=""
while [ $(($(date +%s%3N) - started)) -lt $((loss * 1000)) ]; do
    if [ -z "$found" ] && grep -q "autoplay: the reconnecting sign is up" "$log"; then
        found=$(($(date +%s%3N) - started))
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
nft delete table inet silent_loss || fail "cannot take the rule away"
echo "silent_loss_run: the network is back"
if [ -n "$found" ]; then
    echo "silent_loss_run: the app found the connection dead $((found / 1000)).$((found % 1000 / 100)) s into the loss"
fi

wait "$pid"
rc=$?
trap - EXIT

check_reconnected_run "$log" "$rc"
