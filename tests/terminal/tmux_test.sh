#!/usr/bin/env bash
# The real program in a real terminal: tmux on a private socket, 80 x 25, tmux-256color, UTF-8.
# Start-up, a resize below 80 x 25 and back (keys typed meanwhile are not delivered), a help
# window opened with F1 and closed with ESC, the exit question, the farewell left on the shell;
# then a session killed on the set-up screen of a new data file, which leaves no file behind.
# Usage: tmux_test.sh VARDEK_BINARY VARDEK_HLP
set -u

binary=${1:?usage: tmux_test.sh VARDEK_BINARY VARDEK_HLP}
help_file=${2:?usage: tmux_test.sh VARDEK_BINARY VARDEK_HLP}

if ! command -v tmux >/dev/null 2>&1; then
    echo "tmux is not installed: terminal test skipped"
    exit 0
fi

socket=vardek-test-$$
work=$(mktemp -d)
cleanup() {
    tmux -L "$socket" kill-server >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
cp "$help_file" "$work/vardek.hlp" || exit 1

session=vardek  # the session capture, wait_for and keys work on
capture() { tmux -L "$socket" capture-pane -p -t "$session"; }

fail() {
    echo "FAIL: $1"
    echo "--- last screen ---"
    capture
    echo "-------------------"
    exit 1
}

# Polls the pane until `text` is on it (or, with "gone", is not), at most 10 seconds.
wait_for() {
    local text=$1 want=${2:-shown}
    local deadline=$(($(date +%s) + 10))
    while :; do
        if capture | grep -qF -- "$text"; then
            [ "$want" = shown ] && return 0
        else
            [ "$want" = gone ] && return 0
        fi
        [ "$(date +%s)" -ge "$deadline" ] && fail "timed out waiting for '$text' ($want)"
        sleep 0.05
    done
}

keys() { tmux -L "$socket" send-keys -t "$session" "$@"; }

# The pane keeps running after the program ends, so that what it left on the shell stays visible.
tmux -L "$socket" -f /dev/null new-session -d -s vardek -x 80 -y 25 -c "$work" \
    "unset VARDEK_CONSOLE VARDEK_KEYS VARDEK_SCREEN VARDEK_SCREEN_ATTRS VARDEK_SNAP_PNG ESCDELAY;
     export TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8;
     '$binary'; echo \"vardek exit status \$?\"; exec sleep 600" ||
    { echo "FAIL: cannot start tmux"; exit 1; }

wait_for "Version 1.13"
wait_for "Press any key to continue."
keys Space
wait_for "V A R D E K  II   M A I N  M E N U"
wait_for "Press any key to continue." gone

# Too small a terminal shows a notice, and what is typed meanwhile does not reach the program;
# grown again, the screen is redrawn whole.
tmux -L "$socket" resize-window -t vardek -x 70 -y 20
wait_for "Please enlarge the terminal to 80 x 25"
keys F10
sleep 0.3
tmux -L "$socket" resize-window -t vardek -x 80 -y 25
wait_for "Please enlarge the terminal" gone
wait_for "V A R D E K  II   M A I N  M E N U"
sleep 0.3
capture | grep -qF "OK to exit" && fail "a key typed while the terminal was too small reached the program"

keys F1
wait_for "ESC to exit"
# ESC goes alone, and the next key only after the screen shows it arrived (past the escape delay).
keys Escape
wait_for "ESC to exit" gone
wait_for "V A R D E K  II   M A I N  M E N U"

keys F10
wait_for "OK to exit VARDEK II. <Y,N>"
keys Y
wait_for "vardek exit status"
wait_for "THANK YOU FOR USING VARDEK II."
wait_for "REMEMBER TO BACK UP YOUR DATA."
capture | grep -qF "vardek exit status 0" || fail "the program did not end with status 0"
[ -f "$work/VARDEK.INF" ] || fail "VARDEK.INF was not created"

# A session killed on the set-up screen of a new file: the program ends through its exit path
# and leaves neither the data file nor its replacement.
work2=$(mktemp -d)
trap 'cleanup; rm -rf "$work2"' EXIT
cp "$work/VARDEK.INF" "$work/vardek.hlp" "$work2/"
tmux -L "$socket" -f /dev/null new-session -d -s killed -x 80 -y 25 -c "$work2" \
    "export TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8; exec '$binary'" ||
    fail "cannot start the second session"
session=killed
wait_for "Press any key to continue."
keys Space
wait_for "M A I N  M E N U"
keys F2
wait_for "D A T A  E N T R Y"
keys F2
wait_for "NAME -->"
keys "NEW" Enter
wait_for "NEW.SPC"
[ -e "$work2/NEW.\$\$\$" ] || fail "no replacement NEW.\$\$\$ while the set-up screen is shown"
pid=$(tmux -L "$socket" list-panes -t killed -F '#{pane_pid}')
tmux -L "$socket" kill-session -t killed
deadline=$(($(date +%s) + 10))
while kill -0 "$pid" 2>/dev/null; do
    [ "$(date +%s)" -ge "$deadline" ] && fail "the program did not end after its session was killed"
    sleep 0.05
done
leftover=$(cd "$work2" && ls)
[ "$leftover" = "$(printf 'VARDEK.INF\nvardek.hlp')" ] || fail "the killed session left: $leftover"

echo "PASS: terminal.tmux"
exit 0
