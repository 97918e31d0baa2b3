#!/usr/bin/env bash
# Runs every fuzz target with libFuzzer for a chosen time (default 60 s each).
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# Builds with clang under AddressSanitizer and UndefinedBehaviorSanitizer in
# build/fuzz. New inputs go to build/fuzz/corpus/<target> (the committed
# seeds in fuzz/corpus stay as they are); crashes go to build/fuzz/crashes.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(fuzz_tag_read fuzz_lrc_read fuzz_stamp fuzz_lrc_roundtrip fuzz_save)
fi

scripts/setup-deps.sh fuzz
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DKARVEL_FUZZ=ON -DKARVEL_BUILD_TESTS=OFF -DKARVEL_BUILD_GUI=OFF >/dev/null
cmake --build build/fuzz --target "${targets[@]}"

mkdir -p build/fuzz/crashes
status=0
for target in "${targets[@]}"; do
  corpus=build/fuzz/corpus/$target
  mkdir -p "$corpus"
  echo "=== $target: ${seconds}s"
  if ! build/fuzz/fuzz/"$target" "$corpus" "fuzz/corpus/$target" \
      -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix=build/fuzz/crashes/"$target"- 2>build/fuzz/"$target".log; then
    status=1
    echo "$target: FAILED, see build/fuzz/$target.log and build/fuzz/crashes"
  fi
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)|^#[0-9]+.*DONE' build/fuzz/"$target".log || true
done
exit $status
