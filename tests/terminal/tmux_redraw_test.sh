#!/usr/bin/env bash
# Screens the terminal console builds change by change equal the same screens written whole: in
# tmux on a private socket, 80 x 25, the way to the Xbar and R chart of the piston rings and back
# to the menu; at each stop the pane (characters, colours, attributes) is captured, the terminal
# made too small and large again (which writes every cell anew) and the pane captured again.
# For tmux-256color in UTF-8 (16 colours, braille) and screen in the C locale (8 colours with
# bright as bold, line drawing through the terminal's own set); then the main menu and its help
# on the monochrome adapter (bold, underline, reverse) and on a vt100 (no colours at all).
# Usage: tmux_redraw_test.sh VARDEK_BINARY VARDEK_HLP FIXTURE_DIR
set -u

binary=${1:?usage: tmux_redraw_test.sh VARDEK_BINARY VARDEK_HLP FIXTURE_DIR}
help_file=${2:?usage: tmux_redraw_test.sh VARDEK_BINARY VARDEK_HLP FIXTURE_DIR}
fixtures=${3:?usage: tmux_redraw_test.sh VARDEK_BINARY VARDEK_HLP FIXTURE_DIR}
if ! command -v tmux >/dev/null 2>&1; then
    echo "tmux is not installed: terminal redraw test skipped"
    exit 0
fi

source "$(dirname "$0")/tmux_lib.sh"
tmux_start redraw
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
export LC_ALL=C.UTF-8

# The pane with attributes once it has stopped changing.
settled() {
    local last now
    last=$(capture -e)
    while :; do
        sleep 0.2
        now=$(capture -e)
        [ "$now" = "$last" ] && break
        last=$now
    done
    printf '%s\n' "$now"
}

# The screen as it stands, then written whole after a resize below 80 x 25 and back.
same_when_redrawn() {
    local before after deadline
    before=$(settled)
    tmux -L "$socket" resize-window -t "$session" -x 70 -y 20
    wait_for "Please enlarge the terminal to 80 x 25"
    tmux -L "$socket" resize-window -t "$session" -x 80 -y 25
    wait_for "Please enlarge the terminal" gone
    deadline=$(($(date +%s) + 10))
    until after=$(capture -e) && [ "$after" = "$before" ]; do
        if [ "$(date +%s)" -ge "$deadline" ]; then
            diff <(echo "$before") <(echo "$after") | head -20
            fail "$1: the screen drawn change by change differs from the screen written whole"
        fi
        sleep 0.05
    done
}

to_the_chart_and_back() {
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
    same_when_redrawn "the question over the chart's data"
    keys y
    wait_for "10 Exit"
    same_when_redrawn "the chart"
    keys F10
    wait_for "D A T A  A N A L Y S I S"
    same_when_redrawn "the menu after the chart"
}

into_help_and_out() {
    keys Space
    wait_for "M A I N  M E N U"
    keys F1
    wait_for "THE MAIN MENU"
    same_when_redrawn "the help window over the menu"
    keys Escape
    wait_for "THE MAIN MENU" gone
    same_when_redrawn "the menu after the help window"
}

# run SESSION TERM LANG ADAPTER WALK (ADAPTER empty: the settings file's)
run() {
    session=$1
    local term=$2 lang=$3 adapter=$4 walk=$5 dir="$work/$1"
    mkdir "$dir" && cp "$help_file" "$dir/vardek.hlp" && cp "$fixtures"/PISTON.spc "$fixtures"/VARDEK.INF "$dir/" ||
        fail "cannot copy the fixtures"
    tmux -L "$socket" -f /dev/null new-session -d -s "$session" -x 80 -y 25 -c "$dir" \
        "unset VARDEK_CONSOLE VARDEK_KEYS VARDEK_SCREEN VARDEK_SCREEN_ATTRS VARDEK_SNAP_PNG LC_ALL;
         export TERM=$term LANG=$lang VARDEK_CLOCK='1989-03-14 08:00:00' ${adapter:+VARDEK_ADAPTER=$adapter};
         '$binary' 2>stderr.txt; echo \"vardek exit status \$?\"; exec sleep 600" ||
        fail "cannot start tmux"

    wait_for "Press any key to continue."
    "$walk"
    tmux -L "$socket" kill-session -t "$session"
}

run utf8 tmux-256color C.UTF-8 "" to_the_chart_and_back
run plain screen C "" to_the_chart_and_back
run mono tmux-256color C.UTF-8 mono into_help_and_out
run nocolour vt100 C "" into_help_and_out
echo "PASS: terminal.tmux_redraw"
exit 0
