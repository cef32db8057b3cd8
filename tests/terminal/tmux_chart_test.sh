#!/usr/bin/env bash
# The Xbar and R chart of the piston rings in a real terminal: tmux on a private socket (which
# drops sixel, so the chart is braille), 80 x 25, UTF-8. The chart's titles, limit labels, axis
# numbers and sample numbers stay text among the braille of its lines; F10 goes back to the menu.
# Usage: tmux_chart_test.sh VARDEK_BINARY VARDEK_HLP FIXTURE_DIR
set -u
export LC_ALL=C.UTF-8

binary=${1:?usage: tmux_chart_test.sh VARDEK_BINARY VARDEK_HLP FIXTURE_DIR}
help_file=${2:?usage: tmux_chart_test.sh VARDEK_BINARY VARDEK_HLP FIXTURE_DIR}
fixtures=${3:?usage: tmux_chart_test.sh VARDEK_BINARY VARDEK_HLP FIXTURE_DIR}
if ! command -v tmux >/dev/null 2>&1; then
    echo "tmux is not installed: terminal chart test skipped"
    exit 0
fi

source "$(dirname "$0")/tmux_lib.sh"
tmux_start chart
session=chart  # the session capture, wait_for and keys work on
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
cp "$help_file" "$work/vardek.hlp" && cp "$fixtures"/PISTON.spc "$fixtures"/VARDEK.INF "$work/" || exit 1

tmux -L "$socket" -f /dev/null new-session -d -s chart -x 80 -y 25 -c "$work" \
    "unset VARDEK_CONSOLE VARDEK_KEYS VARDEK_SCREEN VARDEK_SCREEN_ATTRS VARDEK_SNAP_PNG;
     export TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 VARDEK_CLOCK='1989-03-14 08:00:00';
     '$binary' 2>stderr.txt; echo \"vardek exit status \$?\"; exec sleep 600" ||
    { echo "FAIL: cannot start tmux"; exit 1; }

wait_for "Press any key to continue."
keys Space
wait_for "M A I N  M E N U"
keys F3
wait_for "D A T A  A N A L Y S I S"
keys F2
wait_for "NAME -->"
keys "PISTON" Enter
wait_for "PISTON.SPC"
keys PageDown
wait_for "Is this information correct?"
keys y
wait_for "10 Exit"
screen=$(capture)
for label in "PISTON" "X BAR CHART" "R  CHART" "UCLx" "MEANx" "LCLx" "UCLr" "MEANr" \
             "74.0234" "73.9897" "0.0493" "13    19    25" "1: Help"; do
    grep -qF -- "$label" <<<"$screen" || fail "the label '$label' is not shown as text"
done
braille=$(grep -oP "[\x{2801}-\x{28FF}]" <<<"$screen" | wc -l)
[ "$braille" -ge 300 ] || fail "only $braille braille cells on the chart"

keys F10
wait_for "D A T A  A N A L Y S I S"
grep -qP "[\x{2801}-\x{28FF}]" <<<"$(capture)" && fail "braille left on the menu"
echo "PASS: terminal.tmux_chart"
exit 0
