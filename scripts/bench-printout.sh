#!/usr/bin/env bash
# The virtual printer on a long printout: the Xbar and R chart of a file of 6553 groups of 10
# readings, 101 pages, printed on each graphics printer. Times as whole processes, with GNU
# time, the program printing it from a key script to NAME.pdf, and vardek-render drawing the
# capture it left; prints the median wall time and peak memory of RUNS runs of each, beside a
# start of the program that only leaves.
#   scripts/bench-printout.sh BUILD [RUNS]     (a build with VARDEK_BENCHMARKS=ON)
set -eu
build=$(cd "$1" && pwd)
runs=${2:-5}
data=$build/printout-data
rm -rf "$data"
mkdir -p "$data"
# The data file of the comparison benchmarks, made by running one of them once.
VARDEK_COMPARE_DIR=$data "$build/bench/vardek_bench" --benchmark_filter='^BM_CompareXbarRLimits$' \
    --benchmark_min_time=0.01 >/dev/null 2>&1
rm -f "$data/UCHART.SPC"
cp "$build/vardek.hlp" "$data/"

# The median of the runs of a command, each after `prepare`: "seconds kB".
median_run() {
  local prepare=$1 i
  shift
  for ((i = 0; i < runs; i++)); do
    $prepare
    /usr/bin/time -f '%e %M' -o "$data/time.txt" "$@" >/dev/null 2>&1 || true
    cat "$data/time.txt"
  done | sort -n | awk '{ t[NR] = $1; m[NR] = $2 } END { n = int((NR + 1) / 2); print t[n], m[n] }'
}

# Each run of the program starts without a settings file and without a printout.
fresh_run() { rm -f "$data/VARDEK.INF" "$data/OUT.pdf" "$data/OUT.prn"; }
program=(env -C "$data" VARDEK_CONSOLE=script VARDEK_KEYS=job.keys VARDEK_SCREEN=/dev/null
         VARDEK_PRINTER=OUT.pdf "$build/vardek")

printf '%-10s %7s %14s %14s %14s %14s\n' printer pages "program (s)" "program (MB)" "render (s)" "render (MB)"
names=(ibm epson-fx epson-lq laserjet)
for type in 1 2 3 4; do
  # A new settings file has the LaserJet, the last of the installation's printer list, from
  # which DOWN goes round to "NO GRAPHICS PRINTER" and on; then the chart printed.
  downs=$(printf 'DOWN %.0s' $(seq 0 $type))
  [ $type -eq 4 ] && downs=
  echo "ENTER F8 F6 $downs ENTER ESC F5 F2 \"XBAR\" ENTER PGDN Y SPACE F10 F10 Y" >"$data/job.keys"
  read -r p_time p_peak < <(median_run fresh_run "${program[@]}")
  [ -s "$data/OUT.prn" ] || { echo "the program printed nothing on printer $type" >&2; exit 1; }
  pages=$(command -v pdfinfo >/dev/null && pdfinfo "$data/OUT.pdf" | awk '/^Pages:/ { print $2 }' || echo "?")
  read -r r_time r_peak < <(median_run true "$build/vardek-render" $type "$data/OUT.prn" "$data/render.pdf")
  awk -v n="${names[$((type - 1))]}" -v g="$pages" -v pt="$p_time" -v pm="$p_peak" -v rt="$r_time" -v rm="$r_peak" \
      'BEGIN { printf "%-10s %7s %14.3f %14.1f %14.3f %14.1f\n", n, g, pt, pm / 1024, rt, rm / 1024 }'
done
echo "ENTER F10 Y" >"$data/job.keys"
read -r s_time s_peak < <(median_run fresh_run "${program[@]}")
awk -v t="$s_time" -v m="$s_peak" 'BEGIN { printf "(the program started and left at once: %.3f s, %.1f MB)\n", t, m / 1024 }'
echo
echo "Targets: the printout under 100 ms and 16 MB."
