#!/usr/bin/env bash
# Runs the program's benchmarks of the Xbar and R limits, the process study and the u chart,
# and the R script that does the same arithmetic, on the same data files made for this run;
# prints the time of each beside R's with the ratio, the peak memory of the benchmark's process
# and of the program doing the same job from a key script, and both sides' results.
#   scripts/bench-compare.sh BUILD     (a build with VARDEK_BENCHMARKS=ON)
set -eu
build=$(cd "$1" && pwd)
cd "$(dirname "$0")/.."
data=$build/compare-data
rm -rf "$data"
mkdir -p "$data"
export VARDEK_COMPARE_DIR=$data

benchmarks=(XbarRLimits ProcessStudy UChart)
r_names=(xbar_r_limits process_study u_chart)
# Each benchmark in a process of its own, so that its peak memory is its own.
for b in "${benchmarks[@]}"; do
  "$build/bench/vardek_bench" --benchmark_filter="^BM_Compare$b\$" --benchmark_format=csv \
      --benchmark_min_time=0.5 2>/dev/null | grep '^"BM_\|^name' >"$data/ours-$b.csv"
done
Rscript bench/compare.R "$data" >"$data/r.txt"

# The program itself (build/vardek of the same build) doing each job on the same files from a key
# script, its peak memory taken by GNU time; and, to set them beside, a start that only leaves.
run=$data/program
mkdir -p "$run"
cp "$data"/*.SPC "$build/vardek.hlp" "$run"/
job_keys=('ENTER F3 F2 "XBAR" ENTER PGDN Y F10 F10 F10 Y'
          'ENTER F3 F3 "XBAR" ENTER PGDN Y F10 F10 F10 Y'
          'ENTER F3 F4 "UCHART" ENTER DOWN DOWN DOWN ENTER F5 PGDN Y F10 F10 F10 Y'
          'ENTER F10 Y')
program_peak() {  # program_peak KEYS: the peak resident memory in kB
  echo "$1" >"$run/job.keys"
  (cd "$run" && rm -f VARDEK.INF &&
   VARDEK_CONSOLE=script VARDEK_KEYS=job.keys /usr/bin/time -f '%M' -o peak.txt \
     "$build/vardek" >/dev/null 2>&1)
  cat "$run/peak.txt"
}
program_rss=()
for keys in "${job_keys[@]}"; do program_rss+=("$(program_peak "$keys")"); done

# A column of our CSV by its header name, for one benchmark.
ours_value() {
  awk -F, -v col="$2" '
    NR == 1 { for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); index_of[h] = i } next }
    { if (col in index_of) print $(index_of[col]); exit }' "$data/ours-$1.csv"
}
r_field() {  # r_field NAME FIELD: the microseconds (FIELD "time") or a named result
  awk -v name="$1" -v field="$2" '$1 == name {
      if (field == "time") { print $2; exit }
      for (i = 3; i <= NF; i++) { split($i, kv, "="); if (kv[1] == field) { print kv[2]; exit } } }' \
    "$data/r.txt"
}

printf '\n%-14s %12s %12s %10s %18s %16s\n' benchmark "ours (us)" "R (us)" "R / ours" \
    "peak: benchmark" "peak: program"
for i in "${!benchmarks[@]}"; do
  b=${benchmarks[$i]} r=${r_names[$i]}
  t_ours=$(ours_value "$b" real_time)
  t_r=$(r_field "$r" time)
  rss=$(ours_value "$b" peak_rss_kB)
  awk -v b="$b" -v o="$t_ours" -v r="$t_r" -v m="$rss" -v p="${program_rss[$i]}" 'BEGIN {
      printf "%-14s %12.1f %12.1f %9.1fx %15.1f MB %13.1f MB\n", b, o, r, r / o, m / 1024, p / 1024 }'
done
awk -v p="${program_rss[3]}" 'BEGIN { printf "(the program started and left at once: %.1f MB)\n", p / 1024 }'
echo
echo "Targets: ours at least 50 times faster than R; peak memory under 16 MB."
echo
echo "Results, ours and R's:"
for i in "${!benchmarks[@]}"; do
  b=${benchmarks[$i]} r=${r_names[$i]}
  for pair in $(ours_value "$b" label | tr -d '"'); do
    field=${pair%%=*} o=${pair#*=}
    printf '  %-14s %-16s %-20s %s\n' "$b" "$field" "$o" "$(r_field "$r" "$field")"
  done
done
