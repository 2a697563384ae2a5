#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang in build-fuzz/ and runs
# each for RUNS executions in all (10 million unless set), spread over JOBS
# processes (one per core unless set) that share one corpus. Prints per
# target: executions, executions per second, corpus size, coverage and any
# crash. Exits non-zero if any target crashed.
#
#   bash bench/fuzz-long.sh            # every target
#   RUNS=1000000 bash bench/fuzz-long.sh fuzz_wav_reader
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$repo/build-fuzz}
runs=${RUNS:-10000000}
jobs=${JOBS:-$(nproc)}

# name, input length cap, dictionary: the same as the short CTest runs.
targets=(
  "fuzz_wav_reader 4096 wav.dict"
  "fuzz_cursor_file 4096 cur.dict"
)

if [[ -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$repo" -B "$build" -DMV_FUZZ=ON >/dev/null
else
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMV_FUZZ=ON >/dev/null
fi
cmake --build "$build" --target mv_fuzzers -j "$jobs"

fuzz_dir=$build/tests/fuzz
per_job=$(((runs + jobs - 1) / jobs))
crashed=()

run_target() {
  local name=$1 max_len=$2 dict=$3
  local fuzzer=$fuzz_dir/$name
  local work=$build/fuzz-long/$name
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/artifacts" "$work/logs"

  echo "== $name: $jobs jobs x $per_job runs (logs in $work/logs)"
  local start end status=0
  start=$(date +%s.%N)
  # libFuzzer writes each job's output to fuzz-N.log in the current directory.
  (cd "$work/logs" && "$fuzzer" -jobs="$jobs" -workers="$jobs" -runs="$per_job" \
    -max_len="$max_len" -dict="$repo/tests/fuzz/$dict" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" "$fuzz_dir/corpus/$name" \
    >"$work/logs/driver.log" 2>&1) || status=$?
  end=$(date +%s.%N)

  local executions
  executions=$(cat "$work"/logs/fuzz-*.log | awk '/^stat::number_of_executed_units:/ {sum += $2} END {print sum + 0}')
  # Load the whole corpus once more, without mutating, for the final figures.
  local inited
  inited=$("$fuzzer" -runs=0 -max_len="$max_len" "$work/corpus" "$fuzz_dir/corpus/$name" 2>&1 | grep -m1 'INITED' || true)

  local artifacts reports
  artifacts=$(find "$work/artifacts" -type f | sort)
  reports=$(grep -lE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|deadly signal' \
    "$work"/logs/fuzz-*.log 2>/dev/null || true)

  awk -v n="$executions" -v s="$start" -v e="$end" \
    'BEGIN { t = e - s; printf "executions: %d in %.1f s, %.0f exec/s over all jobs\n", n, t, n / t }'
  echo "new inputs kept: $(find "$work/corpus" -type f | wc -l)"
  echo "final corpus:    ${inited:-<no INITED line>}" | sed -E 's/#[0-9]+\tINITED //'
  if [[ -n $artifacts || -n $reports || $status -ne 0 ]]; then
    crashed+=("$name")
    echo "CRASH (libFuzzer status $status)"
    if [[ -n $artifacts ]]; then printf 'reproducer: %s\n' $artifacts; fi
    if [[ -n $reports ]]; then printf 'report in:  %s\n' $reports; fi
  else
    echo "crashes: none"
  fi
}

for entry in "${targets[@]}"; do
  read -r name max_len dict <<<"$entry"
  if (($# == 0)) || [[ " $* " == *" $name "* ]]; then
    run_target "$name" "$max_len" "$dict"
  fi
done

if ((${#crashed[@]} > 0)); then
  echo "fuzz-long: crashes in: ${crashed[*]}" >&2
  exit 1
fi
