#!/usr/bin/env bash
# vardek-render as a user runs it: a wrong call ends with status 2 and the usage, a capture
# that cannot be read or a PDF that cannot be written with status 1 and the reason, and a
# capture becomes a PDF of the sheets its printer prints, for every way of naming the printer.
set -eu
render=$1
pdfinfo=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- stderr:" >&2
  cat "$dir/err" >&2
  exit 1
}
# The exit status of the command; its output is left in $dir/out and $dir/err.
status() {
  set +e
  "$@" >"$dir/out" 2>"$dir/err"
  echo $?
  set -e
}

[ "$(status "$render")" = 2 ] || fail "no arguments: not status 2"
grep -q "^usage: vardek-render PRINTER-TYPE CAPTURE OUT.pdf" "$dir/err" || fail "no arguments: no usage"
[ "$(status "$render" 5 "$dir/cap.prn" "$dir/out.pdf")" = 2 ] || fail "printer type 5: not status 2"
grep -q "unknown printer type '5'" "$dir/err" || fail "printer type 5: no message"
[ "$(status "$render" --help)" = 0 ] || fail "--help: not status 0"
grep -q "4 or laserjet" "$dir/out" || fail "--help: no printer types"

[ "$(status "$render" 1 "$dir/missing.prn" "$dir/out.pdf")" = 1 ] || fail "missing capture: not status 1"
grep -q "^vardek-render: cannot read .*missing.prn: No such file or directory" "$dir/err" ||
  fail "missing capture: no reason"
[ ! -e "$dir/out.pdf" ] || fail "missing capture: a PDF was written"

printf 'Page one\r\n\fPage two\r\n\f' >"$dir/cap.prn"
[ "$(status "$render" 1 "$dir/cap.prn" "$dir/no-dir/out.pdf")" = 1 ] || fail "unwritable PDF: not status 1"
grep -q "^vardek-render: cannot write .*no-dir/out.pdf" "$dir/err" || fail "unwritable PDF: no reason"

for type in 1 epson-fx 3 LaserJet; do
  rm -f "$dir/out.pdf"
  [ "$(status "$render" "$type" "$dir/cap.prn" "$dir/out.pdf")" = 0 ] || fail "printer $type: not status 0"
  [ ! -s "$dir/err" ] || fail "printer $type: a message"
  "$pdfinfo" "$dir/out.pdf" >"$dir/info" || fail "printer $type: not a PDF"
  grep -Eq '^Pages: +2$' "$dir/info" || fail "printer $type: not two pages"
  grep -Eq '^Page size: +612 x 792 pts' "$dir/info" || fail "printer $type: not US Letter"
done
[ -z "$(ls "$dir" | grep -v -e '^cap.prn$' -e '^out.pdf$' -e '^out$' -e '^err$' -e '^info$')" ] ||
  fail "files left behind: $(ls "$dir")"
echo "vardek-render: every case passed"
