#!/usr/bin/env bash
# Benchmarks the client against Debian's Chromium in app mode, side by side on
# the same stand-in page, and prints a table of figures with their ratios.
#
# Installs what the bench alone needs (Debian's chromium; the build's own
# packages come from scripts/install-deps.sh), builds a Release client and the
# in-process pointer benchmark in build-bench/, then runs bench/compare.py on a
# private virtual desktop (Xvfb, trayer, xcompmgr, the stand-in site: the
# end-to-end harness's). Extra arguments go to compare.py (--runs N).
#
#   bash bench/run.sh
#   bash bench/run.sh --runs 9
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"

bash scripts/install-deps.sh

if [[ $(dpkg-query -W -f='${Status}' chromium 2>/dev/null || true) != "install ok installed" ]]; then
  if [[ $(id -u) -ne 0 ]]; then
    echo "bench: Debian's chromium is missing; run as root (or apt-get install chromium)" >&2
    exit 1
  fi
  echo "bench: installing Debian's chromium"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends chromium
fi

build=build-bench
if [[ -f "$build/CMakeCache.txt" ]]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DMV_BUILD_TESTS=OFF -DMV_BUILD_BENCH=ON
else
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMV_BUILD_TESTS=OFF -DMV_BUILD_BENCH=ON
fi
cmake --build "$build" -j "$(nproc)"

exec /usr/bin/python3 bench/compare.py --client "$build/velmora-client" \
  --pointer-bench "$build/bench/mv_pointer_move_bench" "$@"
