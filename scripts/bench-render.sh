#!/usr/bin/env bash
# Benchmark of the DICOM rendering of image headers (run by hand; not a test).
#
#   scripts/bench-render.sh [renderings] [build folder]
#
# Builds the benchmark program in a Release build (default /tmp/build-bench),
# then renders filled headers of versions 1, 3, 9, 11 and 29 round robin in
# one process and prints the one-time dictionary load, the mean time per
# rendering, its floor (the toolkit alone putting the same elements into a
# fresh file object and serialising it), time and resident memory per tenth
# of the renderings, and the process's peak memory. hyperfine then times
# whole processes of a tenth and of all the renderings.
set -euo pipefail

renderings=${1:-10000}
build=${2:-/tmp/build-bench}
root=$(cd "$(dirname "$0")/.." && pwd)

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DPFILE2IMG_LIBS="hdrmodel;catalogue;hdrfiles;dicom" >/dev/null
cmake --build "$build" -j"$(nproc)" --target dicom_render_bench >/dev/null
bench="$build/tests/dicom/dicom_render_bench"

standard=$(grep -o '"[^"]*dicom\.dic' /usr/include/dcmtk/config/osconfig.h | head -n1 | tr -d '"')
export DCMDICTPATH="${standard:-/usr/share/libdcmtk17/dicom.dic}:$root/dicom/gems-private.dic"

echo "== $renderings renderings in one process (Release build)"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
/usr/bin/time -v "$bench" "$renderings" 2>"$log"
grep -E 'Maximum resident set size|Elapsed \(wall clock\)' "$log" | sed 's/^[[:space:]]*/process: /'

if command -v hyperfine >/dev/null; then
  echo "== whole processes (each also runs the floor loop as often)"
  hyperfine -N --warmup 1 --runs 3 --style basic "$bench $((renderings / 10))" "$bench $renderings" 2>&1 |
    grep -E 'Benchmark|Time \(mean|Range'
fi
