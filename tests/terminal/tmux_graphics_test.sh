#!/usr/bin/env bash
# A graphics screen in a real terminal: inside tmux (which drops sixel) the chart shows as
# braille with its labels as text, and the text screen comes back exactly, colours included;
# then SIGTERM ends the program through the console's exit path.
# Usage: tmux_graphics_test.sh GRAPHICS_SCREEN_BINARY
set -u
# The program in the panes is the sanitizer build: ended by the hang-up of a closing pane, its
# leak check at exit can hang on the vanished terminal and spin; the panes run without it.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# The braille checks below match characters, not bytes.
export LC_ALL=C.UTF-8

binary=${1:?usage: tmux_graphics_test.sh GRAPHICS_SCREEN_BINARY}
if ! command -v tmux >/dev/null 2>&1; then
    echo "tmux is not installed: terminal graphics test skipped"
    exit 0
fi

socket=vardek-gfx-test-$$
work=$(mktemp -d)
cleanup() {
    tmux -L "$socket" kill-server >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")

capture() { tmux -L "$socket" capture-pane -p "$@" -t gfx; }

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

keys() { tmux -L "$socket" send-keys -t gfx "$@"; }

tmux -L "$socket" -f /dev/null new-session -d -s gfx -x 80 -y 25 -c "$work" \
    "export TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8;
     '$binary' 2>stderr.txt; echo \"graphics screen exit status \$?\"; exec sleep 600" ||
    { echo "FAIL: cannot start tmux"; exit 1; }

wait_for "TEXT SCREEN BEFORE AND AFTER THE CHART"
before=$(capture -e)

keys Space
wait_for "TEXT SCREEN BEFORE AND AFTER THE CHART" gone
wait_for "F10 EXIT"
screen=$(capture)
for label in "X BAR CHART" "R  CHART" "UCLx" "MEANx" "LCLx" "UCLr" "MEANr" "CHART.SPC" "12.500"; do
    grep -qF -- "$label" <<<"$screen" || fail "the label '$label' is not shown as text"
done
# The vertical axis at x = 56 lights the left dots of column 8 (1-based): U+2847 on the rows
# where nothing else meets it.
axis_rows=$(grep -c "^.......⡇" <<<"$screen")
[ "$axis_rows" -ge 6 ] || fail "the axis is not drawn in braille (column 8 has $axis_rows full rows)"
braille=$(grep -oP "[\x{2801}-\x{28FF}]" <<<"$screen" | wc -l)
[ "$braille" -ge 200 ] || fail "only $braille braille cells on the chart"

keys Space
wait_for "TEXT SCREEN BEFORE AND AFTER THE CHART"
after=$(capture -e)
[ "$before" = "$after" ] || {
    diff <(echo "$before") <(echo "$after") | head -20
    fail "the text screen did not come back exactly"
}

# Terminated from outside while it waits for a key, it ends through the console's exit path:
# the terminal restored, the reason on standard error, status 2.
shell=$(tmux -L "$socket" display -p -t gfx '#{pane_pid}')
program=$(pgrep -P "$shell" | head -1)
[ -n "$program" ] || fail "the program's process is not found"
kill -TERM "$program"
wait_for "graphics screen exit status"
capture | grep -qF "graphics screen exit status 2" || fail "SIGTERM did not end the program with status 2"
grep -qF "vardek: terminated" "$work/stderr.txt" || fail "no reason on standard error"
echo "PASS: terminal.tmux_graphics"
exit 0
