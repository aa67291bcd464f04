#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time.
#   scripts/fuzz.sh [seconds per target] [target ...]
# A finding (crash, leak, sanitizer report, timeout) fails the run; its input
# is left in build-fuzz/findings/ for a regression test. The targets' own
# messages are discarded (-close_fd_mask=3): they run to gigabytes in a minute;
# libFuzzer's output and sanitizer reports still reach the log.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-60}; shift || true
build=build-fuzz
cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DPFILE2IMG_FUZZ=ON -DPFILE2IMG_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -rf "$build/seeds"
"$build/tests/fuzz/make_seeds" "$build/seeds"
mkdir -p "$build/findings"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$build"/tests/fuzz/fuzz_*; do targets+=("$(basename "$f" | sed 's/^fuzz_//')"); done
fi
status=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  seeds="$build/seeds/$t"; [ -d "$seeds" ] || seeds=""
  echo "== fuzz_$t for ${secs}s"
  if ! "$build/tests/fuzz/fuzz_$t" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 \
       -max_len=200000 -artifact_prefix="$build/findings/$t-" -print_final_stats=1 -close_fd_mask=3 \
       "$corpus" $seeds 2>"$build/fuzz_$t.log"; then
    echo "fuzz_$t: FINDING (log: $build/fuzz_$t.log)"; tail -40 "$build/fuzz_$t.log"; status=1
  else
    grep -aE 'stat::number_of_executed_units' "$build/fuzz_$t.log" || true
  fi
done
exit $status
