# Sourced by the runs whose connection to the in-app server is lost in the middle of an autoplayed
# game. check_reconnected_run LOG RC checks the run's log and exit code: the player seated, the
# reconnecting sign up, the seat given back by the server, the sign gone and the game-over popup, in
# this order, the same seat throughout, no reconnection refused, and the run's own success. The
# caller defines fail MESSAGE, which must not return.
check_reconnected_run() {
    local log=$1 rc=$2
    line() { grep -n -m 1 -F "$1" "$log" | cut -d: -f1; }
    local seated up back gone over
    seated=$(line "autoplay: the server seated the player as session")
    up=$(line "autoplay: the reconnecting sign is up")
    back=$(line "Client reconnected old-SID=")
    gone=$(line "autoplay: the reconnecting sign is gone")
    over=$(line "autoplay: the game-over popup is up")
    [ -n "$up" ] || fail "the reconnecting sign never came up"
    [ -n "$back" ] || fail "the server gave no seat back"
    [ -n "$gone" ] || fail "the reconnecting sign never went"
    [ -n "$over" ] || fail "the game did not reach its game-over popup"
    [ "$seated" -lt "$up" ] && [ "$up" -lt "$gone" ] && [ "$back" -lt "$gone" ] && [ "$gone" -lt "$over" ] ||
        fail "seated, sign up, seat back, sign gone and game over came out of order"
    ! grep -q "autoplay: the player's seat changed" "$log" || fail "the player came back in another seat"
    ! grep -q "Reconnection Attempt failed" "$log" || fail "the server refused a reconnection"
    [ "$rc" -eq 0 ] || fail "the run failed ($rc)"
    grep "autoplay: done:" "$log"
}
