#!/usr/bin/env bash
# Builds the client and every test twice, as a plain optimised build (build/)
# and with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), both
# with warnings as errors, and runs all tests of both with CTest. Exits
# non-zero if a build or any test fails.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"

bash scripts/install-deps.sh

jobs=$(nproc)

configure_and_build() {
  local dir=$1
  shift
  if [[ -f "$dir/CMakeCache.txt" ]]; then
    cmake -S . -B "$dir" "$@"
  else
    cmake -S . -B "$dir" -G Ninja "$@"
  fi
  cmake --build "$dir" -j "$jobs"
}

configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMV_WERROR=ON \
  -DMV_SANITIZE=OFF -DMV_BUILD_TESTS=ON
configure_and_build build-asan -DCMAKE_BUILD_TYPE=Debug -DMV_WERROR=ON \
  -DMV_SANITIZE=ON -DMV_BUILD_TESTS=ON

# Each end-to-end test starts its own virtual desktop, so they run in
# parallel beside the unit tests.
failed=()
for dir in build build-asan; do
  echo "== ctest in $dir"
  if ! ctest --test-dir "$dir" --output-on-failure -j "$jobs"; then
    failed+=("$dir")
  fi
done

# The unit tests once more, built with every build setting away from its
# default as a packager would set them: nothing may expect the default hosts
# or account. Only the unit tests are built there, so only their label runs.
settings=(-DMV_MAIN_HOST=www.example.org -DMV_FORUM_HOST=forum.example.org
  -DMV_DOWNLOAD_HOST=download.example.org -DMV_MESSAGING_HOST=im.example.net
  -DMV_CONTACT_ACCOUNT=12345)
if [[ -f build-settings/CMakeCache.txt ]]; then
  cmake -S . -B build-settings "${settings[@]}"
else
  cmake -S . -B build-settings -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMV_WERROR=ON \
    -DMV_SANITIZE=OFF -DMV_BUILD_TESTS=ON "${settings[@]}"
fi
cmake --build build-settings --target mv_unit_tests -j "$jobs"
echo "== ctest in build-settings (unit)"
if ! ctest --test-dir build-settings -L unit --output-on-failure -j "$jobs"; then
  failed+=(build-settings)
fi

# libFuzzer targets: clang, own tree, only the fuzzers are built there, so
# only the fuzz label runs in it.
if [[ -f build-fuzz/CMakeCache.txt ]]; then
  cmake -S . -B build-fuzz -DMV_FUZZ=ON
else
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMV_WERROR=ON -DMV_FUZZ=ON
fi
cmake --build build-fuzz --target mv_fuzzers -j "$jobs"
echo "== ctest in build-fuzz (fuzz)"
if ! ctest --test-dir build-fuzz -L fuzz --output-on-failure; then
  failed+=(build-fuzz)
fi

# CTest's own summary stays the last thing printed on success.
if ((${#failed[@]} > 0)); then
  echo "test: tests failed in: ${failed[*]}" >&2
  exit 1
fi
