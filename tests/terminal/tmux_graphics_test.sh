#!/usr/bin/env bash
# A graphics screen in a real terminal: inside tmux (which drops sixel) the chart shows as
# braille with its labels as text, and the text screen comes back exactly, colours included;
# then SIGTERM ends the program through the console's exit path.
# Usage: tmux_graphics_test.sh GRAPHICS_SCREEN_BINARY
set -u
# The braille checks below match characters, not bytes.
export LC_ALL=C.UTF-8

binary=${1:?usage: tmux_graphics_test.sh GRAPHICS_SCREEN_BINARY}
if ! command -v tmux >/dev/null 2>&1; then
    echo "tmux is not installed: terminal graphics test skipped"
    exit 0
fi

source "$(dirname "$0")/tmux_lib.sh"
tmux_start gfx
session=gfx  # the session capture, wait_for and keys work on
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")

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
