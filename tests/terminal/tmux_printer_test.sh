#!/usr/bin/env bash
# The virtual printer while the program runs, in tmux: after a printed listing, and again after
# a printed chart, CHART.PRN holds every byte the job sent (behind an earlier run's page) and
# CHART.PDF already shows the sheets of this run alone; leaving the program changes neither.
# Usage: tmux_printer_test.sh VARDEK_BINARY VARDEK_HLP FIXTURE_DIR PDFINFO PDFTOTEXT
set -u
export LC_ALL=C.UTF-8

usage="usage: tmux_printer_test.sh VARDEK_BINARY VARDEK_HLP FIXTURE_DIR PDFINFO PDFTOTEXT"
binary=${1:?$usage}
help_file=${2:?$usage}
fixtures=${3:?$usage}
pdfinfo=${4:?$usage}
pdftotext=${5:?$usage}
if ! command -v tmux >/dev/null 2>&1; then
    echo "tmux is not installed: terminal printer test skipped"
    exit 0
fi

source "$(dirname "$0")/tmux_lib.sh"
tmux_start printer
wait_seconds=20
session=printer  # the session capture, wait_for and keys work on
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
cp "$help_file" "$work/vardek.hlp" && cp "$fixtures"/PISTON.spc "$fixtures"/VARDEK.INF "$work/" || exit 1
earlier=$'EARLIER RUN\r\n\f'
printf '%s' "$earlier" >"$work/CHART.PRN"

pages() { "$pdfinfo" "$work/CHART.PDF" 2>/dev/null | awk '/^Pages:/ { print $2 }'; }

# What a job must have left while the program waits in a menu: the capture begins with the
# earlier run's page and ends with the job's form feed, and the PDF has `want` sheets, with
# `text` on them and nothing of the earlier run.
check_files() {
    local when=$1 want=$2 text=$3
    cmp -s -n ${#earlier} <(printf '%s' "$earlier") "$work/CHART.PRN" ||
        fail "$when: the earlier run's bytes are not at the start of CHART.PRN"
    [ "$(tail -c 1 "$work/CHART.PRN" | od -An -tx1 | tr -d ' ')" = 0c ] ||
        fail "$when: CHART.PRN does not end with the job's form feed"
    [ "$(pages)" = "$want" ] || fail "$when: CHART.PDF has '$(pages)' pages, not $want"
    local sheets
    sheets=$("$pdftotext" -layout "$work/CHART.PDF" - 2>/dev/null)
    grep -qF -- "$text" <<<"$sheets" || fail "$when: '$text' is not in CHART.PDF"
    grep -qF "EARLIER RUN" <<<"$sheets" && fail "$when: CHART.PDF shows the earlier run"
    return 0
}

tmux -L "$socket" -f /dev/null new-session -d -s printer -x 80 -y 25 -c "$work" \
    "unset VARDEK_CONSOLE VARDEK_KEYS VARDEK_SCREEN VARDEK_SCREEN_ATTRS VARDEK_SNAP_PNG;
     export TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 VARDEK_CLOCK='1989-03-14 08:00:00' VARDEK_PRINTER=CHART.PDF;
     '$binary' 2>stderr.txt; echo \"vardek exit status \$?\"; exec sleep 600" ||
    { echo "FAIL: cannot start tmux"; exit 1; }

wait_for "Press any key to continue."
keys Space
wait_for "M A I N  M E N U"

# From the main menu, the print menu of key $1 and title $2, its item F2 on PISTON, and back
# in that menu when the job has ended.
print_job() {
    keys "$1"
    wait_for "$2"
    keys F2
    wait_for "NAME -->"
    keys "PISTON" Enter
    wait_for "PISTON.SPC"
    keys PageDown
    wait_for "Is this information correct?"
    keys y
    wait_for "Ready Printer. Press any key."
    keys Space
    wait_for "$2"
}

# The listing of the 40 groups: eight blocks of five, three pages.
print_job F4 "D A T A  P R I N T  M E N U"
check_files "after the listing" 3 "Xbar"
listing_bytes=$(stat -c %s "$work/CHART.PRN")

# The chart, one more sheet.
keys F10
wait_for "M A I N  M E N U"
print_job F5 "C H A R T  P R I N T I N G   M E N U"
check_files "after the chart" 4 "Xbar"
[ "$(stat -c %s "$work/CHART.PRN")" -gt "$listing_bytes" ] || fail "the chart's bytes are not in CHART.PRN"
during=$(md5sum <"$work/CHART.PDF")
captured=$(md5sum <"$work/CHART.PRN")

keys F10
wait_for "M A I N  M E N U"
keys F10
wait_for "OK to exit VARDEK II."
keys y
wait_for "vardek exit status 0"
[ "$(md5sum <"$work/CHART.PRN")" = "$captured" ] || fail "CHART.PRN changed at the end of the run"
[ "$(md5sum <"$work/CHART.PDF")" = "$during" ] || fail "CHART.PDF was made again at the end of the run"
echo "PASS: terminal.tmux_printer"
exit 0
