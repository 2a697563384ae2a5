#!/usr/bin/env bash
# The long soak: the Qt host with the client's own handlers, each activity in
# a process of its own (1,000 openings and closings of each dialog, 1,000
# resizes of MainWindow, 10,000 pointer movements over the title-bar buttons,
# tray actions during the update window's fades). Prints a table of the time
# taken and of the process tree's memory before and after (RSS and PSS, the
# web engine's helper processes included) with the growth. The counts of
# widgets, handles, regions, timers, audio sinks and Qt objects are asserted
# by the test itself; memory is only printed: it depends on the machine and
# on what else runs on it.
#
#   bash bench/soak.sh                        # builds build-soak/ (Release)
#   bash bench/soak.sh --build-dir build-asan # any configured build
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"

build=build-soak
while (($# > 0)); do
  case $1 in
    --build-dir) build=${2:?--build-dir needs a folder}; shift 2 ;;
    *) echo "usage: bash bench/soak.sh [--build-dir DIR]" >&2; exit 2 ;;
  esac
done

bash scripts/install-deps.sh

if [[ -f "$build/CMakeCache.txt" ]]; then
  cmake -S . -B "$build" -DMV_BUILD_TESTS=ON >/dev/null
else
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMV_BUILD_TESTS=ON >/dev/null
fi
cmake --build "$build" --target mv_soak_tests -j "$(nproc)"

program="$build/tests/host/mv_soak_tests"
export QT_QPA_PLATFORM=offscreen
# The web engine refuses to start its sandbox as root.
if [[ $(id -u) -eq 0 ]]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
figures="$logs/figures"
: >"$figures"
failed=()
mapfile -t activities < <("$program" --gtest_list_tests --gtest_filter='Activities/*' |
  sed -n 's/^  CountsComeBack\/\([A-Za-z]*\).*/\1/p')
for activity in "${activities[@]}"; do
  echo "soak: $activity (long form)" >&2
  log="$logs/$activity.log"
  if ! "$program" --soak-long --gtest_filter="Activities/Soak.CountsComeBack/$activity" >"$log" 2>&1; then
    failed+=("$activity")
    grep -E "Failure|Which is|Expected|objects by class" "$log" >&2 || tail -20 "$log" >&2
  fi
  grep '^MV_SOAK ' "$log" >>"$figures" || true
done

echo
echo "Soak, long form ($build): memory of the process tree (MiB), before and after the rounds"
awk '
  function field(name,   i, kv) {
    for (i = 1; i <= NF; i++) { split($i, kv, "="); if (kv[1] == name) return kv[2] }
    return ""
  }
  function mib(kib) { return sprintf("%.1f", kib / 1024) }
  function growth(before, after) { return sprintf("%+.1f (%+.1f%%)", (after - before) / 1024, before ? 100 * (after - before) / before : 0) }
  BEGIN {
    printf "%-28s %7s %8s %5s %9s %9s %16s %9s %9s %16s\n", "activity", "rounds", "seconds", "procs",
           "RSS bef.", "RSS aft.", "RSS growth", "PSS bef.", "PSS aft.", "PSS growth"
  }
  /^MV_SOAK / && / rounds=/ {
    rb = field("rss_before_kib"); ra = field("rss_after_kib"); pb = field("pss_before_kib"); pa = field("pss_after_kib")
    printf "%-28s %7s %8s %5s %9s %9s %16s %9s %9s %16s\n", field("activity"), field("rounds"), field("seconds"),
           field("processes"), mib(rb), mib(ra), growth(rb, ra), mib(pb), mib(pa), growth(pb, pa)
    n_quarters = split(field("rss_by_quarter_kib"), q, ",")
    line = ""
    for (i = 1; i <= n_quarters; i++) line = line sprintf(" %.1f", q[i] / 1024)
    quarters[++m] = sprintf("  %-28s %.1f ->%s", field("activity"), rb / 1024, line)
  }
  /^MV_SOAK / && / counts: / { sub(/^MV_SOAK activity=/, ""); counts[++n] = $0 }
  END {
    print ""
    print "RSS of the tree (MiB) before the rounds, then after each quarter of them:"
    for (i = 1; i <= m; i++) print quarters[i]
    print ""
    print "Counts after the rounds (asserted equal to those before):"
    for (i = 1; i <= n; i++) print "  " counts[i]
  }
' "$figures"

if ((${#failed[@]} > 0)); then
  echo "soak: counts did not come back in: ${failed[*]}" >&2
  exit 1
fi
