#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need, when missing:
# with apt-get as root, through sudo otherwise, or prints the command to run. Packages named as
# arguments are installed too (R, numpy and GNU time for `make bench-compare`).
set -eu
# libclang-rt-14-dev holds libFuzzer's runtime, for the fuzz harnesses of `make fuzz`.
packages=(g++ clang cmake make pkg-config gzip libncurses-dev libpng-dev libsdl2-dev libsixel-dev
          libgtest-dev libgmock-dev libbenchmark-dev console-setup-linux tmux locales
          libcairo2-dev fonts-dejavu-core poppler-utils libclang-rt-14-dev
          libboost-math-dev nlohmann-json3-dev libcsv-dev "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
cmd=(env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq || true
  "${cmd[@]}"
elif command -v sudo >/dev/null 2>&1; then
  sudo apt-get update -qq || true
  sudo "${cmd[@]}"
else
  echo "Please run as root: apt-get install ${missing[*]}" >&2
  exit 1
fi
