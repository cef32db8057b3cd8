#!/usr/bin/env bash
# The real program in a real terminal: tmux on a private socket, 80 x 25, tmux-256color, UTF-8.
# Start-up, a resize below 80 x 25 and back (keys typed meanwhile are not delivered), a help
# window opened with F1 and closed with ESC, the exit question, the farewell left on the shell;
# then a session killed on the set-up screen of a new data file, which leaves no file behind;
# then, in the middle of the entry grid, a session killed and a program sent SIGTERM: each ends
# at once, the samples committed are in the file, the terminal that is still there is restored.
# Usage: tmux_test.sh VARDEK_BINARY VARDEK_HLP FIXTURE_DIR (with VARDEK.INF and TEN.SPC)
set -u

usage="usage: tmux_test.sh VARDEK_BINARY VARDEK_HLP FIXTURE_DIR"
binary=${1:?$usage}
help_file=${2:?$usage}
fixtures=${3:?$usage}

if ! command -v tmux >/dev/null 2>&1; then
    echo "tmux is not installed: terminal test skipped"
    exit 0
fi

source "$(dirname "$0")/tmux_lib.sh"
tmux_start test
session=vardek  # the session capture, wait_for and keys work on
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
cp "$help_file" "$work/vardek.hlp" || exit 1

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

# The entry grid on a file of ten samples: sample 11 is committed, sample 12 half typed.
capture_in() { tmux -L "$socket" capture-pane -p -t "$1"; }
wait_in() {
    local deadline=$(($(date +%s) + 10))
    until capture_in "$1" | grep -qF -- "$2"; do
        [ "$(date +%s)" -ge "$deadline" ] && { capture_in "$1"; fail "timed out waiting for '$2' in $1"; }
        sleep 0.05
    done
}
keys_in() { tmux -L "$socket" send-keys -t "$@"; }
into_grid() {
    local session=$1
    wait_in "$session" "Press any key to continue."
    keys_in "$session" Space
    wait_in "$session" "M A I N  M E N U"
    keys_in "$session" F2
    wait_in "$session" "D A T A  E N T R Y"
    keys_in "$session" F2
    wait_in "$session" "NAME -->"
    keys_in "$session" "TEN" Enter
    wait_in "$session" "TEN.SPC"
    keys_in "$session" PageDown
    wait_in "$session" "Is this information correct?"
    keys_in "$session" y
    wait_in "$session" "negative numbers"
    keys_in "$session" n
    wait_in "$session" "Use arrows to locate cursor"
    keys_in "$session" Enter Enter 12 34 5 Enter
    wait_in "$session" "X-Bar:║19.0    ║20.0    ║17.0"
    keys_in "$session" Enter Enter 56
    wait_in "$session" "║56      ║"
}
# The file holds samples 1 to 11 (33 readings, records of 22 bytes), sample 11 as typed.
check_grid_file() {
    local dir=$1 readings last
    readings=$(od -An -tu2 -j527 -N2 "$dir/TEN.SPC" | tr -d ' ')
    last=$(od -An -td2 -j831 -N6 "$dir/TEN.SPC" | tr -s ' ')
    [ "$readings" = 33 ] || fail "$2: the file counts $readings readings, not 33"
    [ "$(stat -c %s "$dir/TEN.SPC")" = 837 ] || fail "$2: the file is $(stat -c %s "$dir/TEN.SPC") bytes, not 837"
    [ "$last" = " 12 34 5" ] || fail "$2: sample 11 holds '$last'"
    [ -z "$(cd "$dir" && ls | grep -F '$$$')" ] || fail "$2: a temporary file is left"
}
wait_gone() {
    local deadline=$(($(date +%s) + 10))
    while kill -0 "$1" 2>/dev/null; do
        [ "$(date +%s)" -ge "$deadline" ] && fail "$2: the program did not end"
        sleep 0.05
    done
}

# The session killed (the terminal hangs up).
grid_hup=$(mktemp -d)
grid_term=$(mktemp -d)
trap 'cleanup; rm -rf "$work2" "$grid_hup" "$grid_term"' EXIT
for dir in "$grid_hup" "$grid_term"; do
    cp "$fixtures/VARDEK.INF" "$fixtures/TEN.SPC" "$help_file" "$dir/" || fail "cannot copy the fixtures"
    chmod u+w "$dir/TEN.SPC"
done
tmux -L "$socket" -f /dev/null new-session -d -s grid_hup -x 80 -y 25 -c "$grid_hup" \
    "export TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8; exec '$binary'" ||
    fail "cannot start the grid session"
pid=$(tmux -L "$socket" list-panes -t grid_hup -F '#{pane_pid}')
into_grid grid_hup
tmux -L "$socket" kill-session -t grid_hup
wait_gone "$pid" "hang-up in the grid"
check_grid_file "$grid_hup" "hang-up in the grid"

# SIGTERM with the terminal still there: the shell gets it back as it was before the program.
tmux -L "$socket" -f /dev/null new-session -d -s grid_term -x 80 -y 25 -c "$grid_term" \
    "export TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8; before=\$(stty -g);
     sh -c 'echo \$\$ > pid; exec \"\$0\"' '$binary'; status=\$?;
     [ \"\$(stty -g)\" = \"\$before\" ] && echo 'terminal as before';
     echo \"vardek exit status \$status\"; exec sleep 600" ||
    fail "cannot start the SIGTERM session"
into_grid grid_term
pid=$(cat "$grid_term/pid")
rm "$grid_term/pid"
kill -TERM "$pid"
wait_gone "$pid" "SIGTERM in the grid"
wait_in grid_term "vardek exit status"
capture_in grid_term | grep -qF "vardek: terminated" || fail "SIGTERM: no reason on standard error"
capture_in grid_term | grep -qF "terminal as before" || fail "SIGTERM: the terminal is not restored"
capture_in grid_term | grep -qF "vardek exit status 2" || fail "SIGTERM: the exit status is not 2"
check_grid_file "$grid_term" "SIGTERM in the grid"

echo "PASS: terminal.tmux"
exit 0
