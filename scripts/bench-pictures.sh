#!/usr/bin/env bash
# Times the picture commands of vardek-report as whole processes, beside floors from the same
# run: a chart of 6553 samples of 10 readings to SVG and to PNG next to `stats` of the same
# file and `cat` of it, and the book of 100 files of 40 samples: the median wall time of 7 runs.
# Usage: bench-pictures.sh BUILD-DIR   (an optimised build holding vardek-report)
set -eu
R=$(realpath "$1/vardek-report")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
python3 - "$R" <<'PY'
import os, random, subprocess, sys
R = sys.argv[1]
random.seed(7)
with open("big.csv", "w") as f:
    f.write("sample," + ",".join(f"x{i}" for i in range(1, 11)) + "\n")
    for s in range(1, 6554):
        f.write(f"{s}," + ",".join(f"{random.gauss(74, 0.01):.3f}" for _ in range(10)) + "\n")
subprocess.run([R, "import", "big.csv", "-o", "big.spc", "--values", ",".join(f"x{i}" for i in range(1, 11)),
                "--decimals", "3", "--base", "74"], check=True, stdout=subprocess.DEVNULL)
os.mkdir("dir")
for k in range(100):
    with open("f.csv", "w") as f:
        f.write("x1,x2,x3,x4,x5\n")
        for s in range(40):
            f.write(",".join(f"{random.gauss(10, 0.1):.3f}" for _ in range(5)) + "\n")
    subprocess.run([R, "import", "f.csv", "-o", f"dir/F{k:03d}.SPC", "--values", "x1,x2,x3,x4,x5", "--decimals", "3",
                    "--base", "10", "--lsl", "9.7", "--usl", "10.3"], check=True, stdout=subprocess.DEVNULL)

import statistics, time
def median(label, *command):
    subprocess.run(command, stdout=subprocess.DEVNULL, check=True)
    runs = []
    for _ in range(7):
        t = time.perf_counter()
        subprocess.run(command, stdout=subprocess.DEVNULL, check=True)
        runs.append(time.perf_counter() - t)
    print(f"{label:34} {statistics.median(runs) * 1000:8.1f} ms")
median("cat big.spc (floor)", "cat", "big.spc")
median("stats big.spc (floor)", R, "stats", "big.spc")
median("chart big.spc -o big.svg", R, "chart", "big.spc", "-o", "big.svg")
median("chart big.spc -o big.png", R, "chart", "big.spc", "-o", "big.png")
median("book of 100 files of 40 samples", R, "book", "dir", "-o", "book.pdf")
PY
