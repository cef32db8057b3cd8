#!/usr/bin/env bash
# The help compiler refuses a help file past what its 16-bit offsets can address: a clear
# message naming the source line, exit status 1 (so the build fails), and no output file.
# Usage: helpc_too_large.sh HELPC
set -u
helpc=${1:?usage: helpc_too_large.sh HELPC}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
line=$(printf 'x%.0s' $(seq 62))
for topic in $(seq 0 10); do
    echo "@topic $topic"
    for _ in $(seq 100); do echo "$line"; done
done > "$work/big.help"
if "$helpc" "$work/big.help" "$work/big.hlp" 2>"$work/err.txt"; then
    echo "FAIL: a help file of more than 64 KB was compiled"; exit 1
fi
grep -q "big.help:[0-9]*: the help file reaches [0-9]* bytes here; it must stay under 64 KB" "$work/err.txt" ||
    { echo "FAIL: unclear message: $(cat "$work/err.txt")"; exit 1; }
[ ! -e "$work/big.hlp" ] || { echo "FAIL: an output file was written"; exit 1; }
echo "PASS: helpc refuses a help file past 64 KB"
