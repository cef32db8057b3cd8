#!/usr/bin/env bash
# Runs the program's benchmarks of the Xbar and R limits, the process study and the u chart,
# and the R and numpy scripts that do the same arithmetic, on the same data files made for this
# run, every side reading its file inside the timed work; prints the time of each beside its
# peers' with the ratios, the peak memory of the benchmark's process and of the program doing
# the same job from a key script, and every side's results.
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
# Debian's python3 with its numpy (python3-numpy), whatever python3 comes first on the PATH.
/usr/bin/python3 bench/compare.py "$data" >"$data/numpy.txt"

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
peer_field() {  # peer_field PEER NAME FIELD: the microseconds (FIELD "time") or a named result
  awk -v name="$2" -v field="$3" '$1 == name {
      if (field == "time") { print $2; exit }
      for (i = 3; i <= NF; i++) { split($i, kv, "="); if (kv[1] == field) { print kv[2]; exit } } }' \
    "$data/$1.txt"
}

printf '\n%-14s %10s %10s %10s %9s %9s %17s %15s\n' benchmark "ours (us)" "R (us)" \
    "numpy (us)" "R / ours" "np / ours" "peak: benchmark" "peak: program"
for i in "${!benchmarks[@]}"; do
  b=${benchmarks[$i]} r=${r_names[$i]}
  t_ours=$(ours_value "$b" real_time)
  t_r=$(peer_field r "$r" time)
  t_np=$(peer_field numpy "$r" time)
  rss=$(ours_value "$b" peak_rss_kB)
  awk -v b="$b" -v o="$t_ours" -v r="$t_r" -v n="$t_np" -v m="$rss" -v p="${program_rss[$i]}" 'BEGIN {
      printf "%-14s %10.1f %10.1f %10.1f %8.1fx %8.1fx %14.1f MB %12.1f MB\n", b, o, r, n, r / o,
             n / o, m / 1024, p / 1024 }'
done
awk -v p="${program_rss[3]}" 'BEGIN { printf "(the program started and left at once: %.1f MB)\n", p / 1024 }'
echo
echo "Targets: ours at least 20 times faster than R and 5 times faster than numpy; peak memory"
echo "under 16 MB."
echo
echo "Results, ours, R's and numpy's:"
for i in "${!benchmarks[@]}"; do
  b=${benchmarks[$i]} r=${r_names[$i]}
  for pair in $(ours_value "$b" label | tr -d '"'); do
    field=${pair%%=*} o=${pair#*=}
    printf '  %-14s %-16s %-20s %-20s %s\n' "$b" "$field" "$o" "$(peer_field r "$r" "$field")" \
        "$(peer_field numpy "$r" "$field")"
  done
done
