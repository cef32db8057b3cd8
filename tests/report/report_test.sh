#!/usr/bin/env bash
# vardek-report as a script runs it: exit statuses of check, JSON keys, export then import of
# every reference set back to the same file, and the refusals that must write nothing.
# Usage: report_test.sh VARDEK-REPORT DATA-DIR
set -u
R=$(realpath "$1")
DATA=$(realpath "$2")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect STATUS COMMAND...: the command ends with STATUS.
expect() {
  local want=$1; shift
  "$@" >out.txt 2>err.txt
  local got=$?
  [ "$got" -eq "$want" ] || fail "$* ended with $got, not $want: $(cat err.txt)"
}
# refused COMMAND...: status 2, one line on standard error naming the file, nothing on stdout.
refused() {
  expect 2 "$@"
  [ "$(wc -l <err.txt)" -eq 1 ] || fail "$*: not one line on stderr: $(cat err.txt)"
  [ ! -s out.txt ] || fail "$*: wrote to standard output"
}

# --- help and version ---------------------------------------------------------------------
for c in stats check export import; do
  expect 0 "$R" "$c" --help
  grep -q "usage: vardek-report $c" out.txt || fail "$c --help"
done
expect 0 "$R" --version
grep -q '^vardek-report (VARDEK II) ' out.txt || fail "--version"
refused "$R" stats
refused "$R" stats x.spc --bogus
refused "$R" frobnicate

# --- import of the reference sets, export, import again: the same bytes -------------------
roundtrip() {  # NAME IMPORT-OPTIONS -- REIMPORT-OPTIONS
  local name=$1 csv=$2; shift 2
  local first=() second=()
  while [ "$1" != "--" ]; do first+=("$1"); shift; done
  shift
  second=("$@")
  expect 0 "$R" import "$DATA/$csv" -o "$name.spc" "${first[@]}"
  expect 0 "$R" export "$name.spc" -o "$name.csv"
  expect 0 "$R" import "$name.csv" -o "$name-2.spc" "${second[@]}"
  cmp -s "$name.spc" "$name-2.spc" || fail "$name: export and import again changed the file"
}
roundtrip piston pistonrings.csv --sample sample --values diameter -- --values x1,x2,x3,x4,x5 --date date --time time
roundtrip pistonc pistonrings.csv --sample sample --values diameter --decimals 3 --base 74 -- \
  --values x1,x2,x3,x4,x5 --decimals 3 --base 74
roundtrip viscos viscosity.csv --values viscosity -- --values x1
roundtrip ojuice orangejuice.csv --kind p --counts D --size size -- --kind p --counts defectives --size size
roundtrip circuit circuit.csv --kind c --counts x --size size -- --kind c --counts defects --size size
roundtrip pcmanuf pcmanufact.csv --kind u --counts x --size size -- --kind u --counts defects --size size
expect 0 "$R" import "$DATA/pistonrings.csv" -o NEW.SPC --sample sample --values diameter
[ "$(cat out.txt)" = "NEW.SPC: 40 samples of 5 readings" ] || fail "import summary: $(cat out.txt)"

# --- stats: JSON keys, and the file read is not changed -----------------------------------
cp piston.spc before.spc
expect 0 "$R" stats piston.spc --json --limits-from 1-25
python3 - out.txt <<'PY' || fail "stats --json keys"
import json, sys
d = json.load(open(sys.argv[1]))
assert list(d) == ["file", "kind", "header", "sample_size", "samples", "groups", "deleted", "chart",
                   "points", "signals", "sigma", "capability", "normality", "pareto"], list(d)
assert d["file"] == "piston.spc" and d["kind"] == "variables" and d["sample_size"] == 5
assert d["groups"] == [1, 40] and d["samples"] == 40 and d["deleted"] == []
assert list(d["chart"]) == ["type", "center", "ucl", "lcl", "second"]
assert d["chart"]["second"]["name"] == "range"
assert list(d["points"][0]) == ["sample", "value", "lcl", "ucl", "second", "deleted", "rules"]
assert {"sample": 37, "chart": "first", "rules": [1, 2]} in d["signals"]
assert list(d["capability"]) == ["lsl", "usl", "nominal", "cp", "cpk", "pp", "ppk", "cpm",
                                 "observed_below", "observed_above", "expected_below", "expected_above"]
assert list(d["normality"]) == ["test", "a2", "a2_adjusted", "p"]
assert d["pareto"] is None
PY
cmp -s piston.spc before.spc || fail "stats changed the file it read"
expect 0 "$R" stats ojuice.spc --json --chart np
python3 -c 'import json,sys; d=json.load(open("out.txt")); assert d["kind"]=="attributes" and d["capability"] is None and d["chart"]["second"] is None' \
  || fail "attributes JSON"

# --- check: 1 and one line per rule when the last samples break a rule, else 0 and silence --
expect 1 "$R" check piston.spc --limits-from 1-25
[ "$(cat out.txt)" = "piston.spc sample 40: rule 2 (two of three beyond 2 sigma)
piston.spc sample 40: rule 3 (four of five beyond 1 sigma)" ] || fail "check lines: $(cat out.txt)"
expect 0 "$R" check piston.spc --limits-from 1-25 --groups 1-25
[ ! -s out.txt ] || fail "check printed on success"
expect 1 "$R" check piston.spc --limits-from 1-25 --last 4 --rules nelson
grep -q '^piston.spc sample 37: rule 1 (one point beyond 3 sigma)$' out.txt || fail "check --last 4"
expect 0 "$R" check viscos.spc --chart i-mr --limits-from 1-20 --groups 1-20

# --- refusals, with nothing written -------------------------------------------------------
cp piston.spc keep.spc
refused "$R" import "$DATA/pistonrings.csv" -o keep.spc --sample sample --values diameter
cmp -s piston.spc keep.spc || fail "import overwrote without --force"
expect 0 "$R" import "$DATA/viscosity.csv" -o keep.spc --values viscosity --force
cmp -s keep.spc viscos.spc || fail "import --force did not replace"
printf 'a,b\n1,2\n3,x\n' >bad.csv
refused "$R" import bad.csv -o bad.spc --values a,b
grep -q 'line 3' err.txt || fail "bad value: $(cat err.txt)"
[ ! -e bad.spc ] || fail "a bad row left a file"
printf 'x\n1.5\n40\n' >wide.csv
refused "$R" import wide.csv -o wide.spc --values x --decimals 3 --base 0
grep -q 'line 3' err.txt || fail "coded reading that does not fit: $(cat err.txt)"
[ ! -e wide.spc ] || fail "a reading that does not fit left a file"
refused "$R" import "$DATA/dyedcloth.csv" -o dyed.spc --kind u --counts x --size size
grep -q 'line 2' err.txt || fail "a size that is no count: $(cat err.txt)"
[ -z "$(ls ./*.\$\$\$ 2>/dev/null)" ] || fail "a temporary file was left behind"
head -c 1000 piston.spc >short.spc
refused "$R" stats short.spc
grep -q '^vardek-report: short.spc: truncated' err.txt || fail "truncated: $(cat err.txt)"
head -c 300 piston.spc >shorter.spc
refused "$R" export shorter.spc
printf 'hello, world\n' >foreign.spc
refused "$R" check foreign.spc
grep -q 'foreign.spc: ' err.txt || fail "foreign file: $(cat err.txt)"
refused "$R" stats missing.spc
refused "$R" stats piston.spc --chart p
refused "$R" stats piston.spc --groups 30-50
expect 0 "$R" export piston.spc -o out.csv
refused "$R" export piston.spc -o out.csv
refused "$R" export piston.spc -o piston.spc --force
cmp -s piston.spc before.spc || fail "export overwrote the file it read"

# --- the pictures' libraries are opened only by the picture commands ----------------------
LD_DEBUG=files LD_DEBUG_OUTPUT="$WORK/loader" "$R" stats piston.spc --json >/dev/null 2>&1
! cat "$WORK"/loader.* | grep -qE 'libcairo|vardek-pictures' || fail "stats loaded the pictures' libraries"
rm -f "$WORK"/loader.*
LD_DEBUG=files LD_DEBUG_OUTPUT="$WORK/loader" "$R" chart piston.spc -o picture.svg >/dev/null 2>&1
cat "$WORK"/loader.* | grep -q 'vardek-pictures' || fail "chart did not load the pictures plugin"
[ -s picture.svg ] || fail "chart through the plugin wrote no picture"
rm -f "$WORK"/loader.*

[ "$failures" -eq 0 ] && echo "report command: all cases passed"
exit $((failures > 0))
