#!/usr/bin/env bash
# Two autoplayed apps at one online table: a standalone game server on a free loopback port, and
# two apps that tap ONLINE and PLAY with the packaged production configuration pointed at it.
# Both must reach the game-over popup of the same game, naming the same winner, one of the two.
#   two_apps_online_run.sh DIR LUDO_SERVER LUDO SERVER_CONF PROD_INI [ARGS...]
# SERVER_CONF is the packaged server configuration (its port made free and its computer players
# turned off, so that the two apps meet), PROD_INI the packaged production configuration of the
# app; ARGS go to both apps.
set -u
dir=$1
server_program=$2
ludo=$3
server_conf=$4
prod_ini=$5
shift 5
rm -rf "$dir"
mkdir -p "$dir/assets"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; }
trap cleanup EXIT

fail() {
    echo "two_apps_online_run: $*" >&2
    for f in "$dir"/app_*.log; do
        [ -e "$f" ] && { echo "--- $f:" >&2; grep -E "autoplay:" "$f" >&2; }
    done
    exit 1
}

sed -e 's/^game_server_port=.*/game_server_port=0/' -e 's/^bots_enabled=.*/bots_enabled=false/' \
    -e 's/^max_wait_time_for_opponent=.*/max_wait_time_for_opponent=120/' \
    -e 's/^guest_reconnect_enabled=.*/guest_reconnect_enabled=false/' "$server_conf" >"$dir/server.conf"
"$server_program" --config "$dir/server.conf" >"$dir/server.log" 2>&1 &
server=$!
pids+=("$server")
deadline=$((SECONDS + 20))
until grep -q "ludo_server: listening on port" "$dir/server.log"; do
    kill -0 "$server" 2>/dev/null || fail "the server did not start: $(cat "$dir/server.log")"
    [ "$SECONDS" -lt "$deadline" ] || fail "the server did not listen within 20 s"
    sleep 0.05
done
port=$(grep -o "listening on port [0-9]*" "$dir/server.log" | head -n 1 | awk '{print $4}')
sed -e "s/^remote_quarn_server_ip=.*/remote_quarn_server_ip=127.0.0.1/" \
    -e "s/^remote_quarn_server_port=.*/remote_quarn_server_port=$port/" "$prod_ini" >"$dir/assets/$(basename "$prod_ini")"

apps=()
for n in 1 2; do
    mkdir -p "$dir/home_$n"
    LUDO_WRITABLE_PATH="$dir/home_$n" "$ludo" --mode online --assets "$dir/assets" --seed "$n" "$@" \
        >"$dir/app_$n.log" 2>&1 &
    apps+=("$!")
    pids+=("$!")
    # A guest's name is drawn from a generator seeded with the second of the start: a second
    # apart, the two players have their own names.
    [ "$n" -eq 2 ] || sleep 1.1
done
codes=()
for p in "${apps[@]}"; do
    wait "$p"
    codes+=("$?")
done
kill -TERM "$server" 2>/dev/null
wait "$server"
trap - EXIT

result() { grep -o "autoplay: the game-over popup: the winner '[^']*', this player '[^']*'" "$dir/app_$1.log" | head -n 1; }
winner() { result "$1" | sed "s/.*the winner '\([^']*\)'.*/\1/"; }
player() { result "$1" | sed "s/.*this player '\([^']*\)'.*/\1/"; }
for n in 1 2; do
    [ "${codes[$((n - 1))]}" -eq 0 ] || fail "app $n failed (${codes[$((n - 1))]})"
    [ -n "$(result "$n")" ] || fail "app $n reached no game-over popup"
    ! grep -q "autoplay: the reconnecting sign is up" "$dir/app_$n.log" || fail "app $n lost its connection"
done
[ "$(player 1)" != "$(player 2)" ] || fail "both apps play as '$(player 1)'"
[ "$(winner 1)" = "$(winner 2)" ] || fail "the apps name different winners: '$(winner 1)' and '$(winner 2)'"
[ "$(winner 1)" = "$(player 1)" ] || [ "$(winner 1)" = "$(player 2)" ] ||
    fail "the winner '$(winner 1)' is neither app's player"
# Both players are guests with one shared user id: each app must still find its own seat's rank.
rank() { grep -o "autoplay: the game-over popup: .*, rank -\?[0-9]*" "$dir/app_$1.log" | head -n 1 | awk '{print $NF}'; }
[ "$(rank 1)$(rank 2)" = "12" ] || [ "$(rank 1)$(rank 2)" = "21" ] ||
    fail "the apps' popups give ranks '$(rank 1)' and '$(rank 2)'"

# Each app sends a quick chat, an emoji and a gift by taps: its board shows its own two bubbles and
# the other app's, and a gift from each of the two apps, the other's come through the server.
for n in 1 2; do
    bubbles=$(grep -o "autoplay: board services: [0-9]* bubbles" "$dir/app_$n.log" | awk '{print $4}')
    gifts=$(grep -o "autoplay: board services: [0-9]* bubbles, [0-9]* gifts" "$dir/app_$n.log" | awk '{print $6}')
    [ "${bubbles:-0}" -ge 3 ] || fail "app $n's board showed ${bubbles:-no} bubbles, none from the other app"
    [ "${gifts:-0}" -ge 2 ] || fail "app $n's board showed ${gifts:-no} gifts, none from the other app"
done
echo "two_apps_online_run: one game on port $port, won by '$(winner 1)' ('$(player 1)' and '$(player 2)' played)"
