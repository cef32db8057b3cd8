#!/usr/bin/env bash
# Runs every fuzz harness of a fuzz build for SECONDS each, from its seed corpus in the
# repository (tests/fuzz/corpus/<harness>, only read) and the inputs earlier runs found
# (BUILD/fuzz-corpus/<harness>); prints each harness's executions and what it found. Exit
# status 1 when any harness found a crash, a hang or a sanitizer report; the input is kept in
# BUILD/fuzz-findings/<harness>. FUZZ_JOBS=N runs N processes a harness (libFuzzer's fork
# mode), for long runs on a machine with cores to spare.
#   scripts/fuzz.sh BUILD SECONDS [HARNESS...]
set -u
build=$(cd "$1" && pwd)
seconds=$2
shift 2
cd "$(dirname "$0")/.."
seeds=$(pwd)/tests/fuzz/corpus
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for f in "$build"/tests/fuzz/fuzz_*; do [ -x "$f" ] && harnesses+=("${f##*/fuzz_}"); done
fi

failed=0
printf '%-14s %12s %10s  %s\n' harness executions exec/s result
for h in "${harnesses[@]}"; do
  corpus=$build/fuzz-corpus/$h findings=$build/fuzz-findings/$h log=$build/fuzz-logs/$h.log
  mkdir -p "$corpus" "$findings" "$(dirname "$log")" "$seeds/$h"
  fork=()
  [ "${FUZZ_JOBS:-1}" -gt 1 ] && fork=(-fork="$FUZZ_JOBS" -ignore_crashes=0)
  # A hang is a run of more than 10 s; the inputs stay small, as the files they stand for do.
  "$build/tests/fuzz/fuzz_$h" "${fork[@]}" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 -artifact_prefix="$findings/" \
      "$corpus" "$seeds/$h" >"$log" 2>&1
  status=$?
  if [ ${#fork[@]} -gt 0 ]; then
    # Fork mode reports the executions of all its processes, and the time, on its progress
    # lines.
    last=$(grep '^#[0-9]*: cov:' "$log" | tail -1)
    execs=$(echo "$last" | sed -n 's/^#\([0-9]*\):.*/\1/p')
    rate=$(echo "$last" | sed -n 's/.* time: \([0-9]*\)s.*/\1/p' |
           awk -v n="${execs:-0}" '$1 > 0 { printf "%d", n / $1 }')
  else
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  fi
  result=ok
  if [ $status -ne 0 ]; then
    failed=1
    result="FOUND: $(grep -m1 -E 'ERROR: |runtime error|^fuzz: ' "$log" | sed 's/^==[0-9]*==//') (log: $log; input in $findings)"
  fi
  printf '%-14s %12s %10s  %s\n' "$h" "${execs:-0}" "${rate:-0}" "$result"
done
exit $failed
