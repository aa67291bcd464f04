#!/usr/bin/env bash
# Benchmark of the tool end to end (run by hand; not a test).
#
#   scripts/bench.sh [build folder]
#
# Builds pfile2img and the sample writer in a Release build (default
# /tmp/build-bench-tool), writes a sample P-file with a 256 x 256 greyscale
# image, then times with hyperfine
#   - the tool to DICOM beside dcmconv reading and writing that DICOM output,
#   - the tool to 5X beside cp of the same 5X bytes,
#   - the tool's start-up alone (the usage text, status 1),
# and measures peak memory with GNU time. It prints the ratios beside the
# targets: DICOM <= 1.1 x dcmconv, 5X <= 2 x cp, peak RSS <= dcmconv's + 2 x
# the input's size. Exit status 1 when a target is missed.
set -euo pipefail

build=${1:-/tmp/build-bench-tool}
root=$(cd "$(dirname "$0")/.." && pwd)
for tool in hyperfine dcmconv python3; do
  command -v "$tool" >/dev/null || { echo "bench.sh needs $tool" >&2; exit 2; }
done

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target pfile2img make_sample >/dev/null
tool="$build/app/pfile2img"

standard=$(grep -o '"[^"]*dicom\.dic' /usr/include/dcmtk/config/osconfig.h | head -n1 | tr -d '"')
export DCMDICTPATH="${standard:-/usr/share/libdcmtk17/dicom.dic}:$root/dicom/gems-private.dic"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tests/app/make_sample" "$work" --raw 28 --order little --size 256 >/dev/null
pfile="$work/P00000.7"
image="$work/image.raw"
"$tool" -ht 2 -of "$work/out.dcm" "$pfile" "$image" >/dev/null
"$tool" -ht 0 -of "$work/out.5x" "$pfile" "$image" >/dev/null
input_bytes=$(($(stat -c %s "$pfile") + $(stat -c %s "$image")))

echo "== sample: P-file $(stat -c %s "$pfile") bytes, image $(stat -c %s "$image") bytes;" \
  "DICOM output $(stat -c %s "$work/out.dcm") bytes, 5X output $(stat -c %s "$work/out.5x") bytes"
echo "== shared libraries the tool loads: $(ldd "$tool" | grep -c '=>')," \
  "of the toolkit: $(ldd "$tool" | grep -oE 'lib(dcm|of)[a-z0-9]*' | sort -u | tr '\n' ' ')"

hf() {  # hyperfine over the given commands, results to $1
  local json=$1; shift
  hyperfine -N --warmup 5 --min-runs 30 --style basic --export-json "$json" "$@" 2>&1 |
    grep -E 'Benchmark|Time \(mean|Range' | sed 's/^/   /'
}
echo "== time to DICOM"
hf "$work/dcm.json" \
  "$tool -ht 2 -of $work/t.dcm $pfile $image" \
  "dcmconv $work/out.dcm $work/conv.dcm"
echo "== time to 5X"
hf "$work/5x.json" \
  "$tool -ht 0 -of $work/t.5x $pfile $image" \
  "cp $work/out.5x $work/copy.5x"
echo "== start-up alone (usage text)"
hyperfine -N -i --warmup 5 --min-runs 30 --style basic --export-json "$work/start.json" "$tool" 2>&1 |
  grep -E 'Time \(mean|Range' | sed 's/^/   /'

peak() {  # peak resident set size (kB) of one run
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'
}
rss_tool=$(peak "$tool" -ht 2 -of "$work/m.dcm" "$pfile" "$image")
rss_dcmconv=$(peak dcmconv "$work/out.dcm" "$work/m2.dcm")
rss_tool5x=$(peak "$tool" -ht 0 -of "$work/m.5x" "$pfile" "$image")

# Where the time goes, in instructions (independent of the machine's load):
# the dynamic loader's share (binding the shared libraries) and main's.
if command -v valgrind >/dev/null && command -v callgrind_annotate >/dev/null; then
  echo "== instructions (callgrind)"
  split() {  # label, command...
    local label=$1; shift
    valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$@" >/dev/null 2>"$work/cg.err" || true
    local total loader main
    total=$(grep -oE 'refs: +[0-9,]+' "$work/cg.err" | tr -dc 0-9 || true)
    loader=$(callgrind_annotate --inclusive=yes "$work/cg.out" 2>/dev/null | grep -m1 '_dl_start ' | awk '{print $1}' | tr -dc 0-9 || true)
    main=$(callgrind_annotate --inclusive=yes "$work/cg.out" 2>/dev/null | grep -m1 -E '[?]:main |:main \[' | awk '{print $1}' | tr -dc 0-9 || true)
    printf '   %-22s %12s in all, %12s loading libraries, %12s in main\n' "$label" "$total" "${loader:-?}" "${main:-?}"
  }
  split "tool to 5X" "$tool" -ht 0 -of "$work/c.5x" "$pfile" "$image"
  split "cp" cp "$work/out.5x" "$work/c2.5x"
  split "tool to DICOM" "$tool" -ht 2 -of "$work/c.dcm" "$pfile" "$image"
  split "dcmconv" dcmconv "$work/out.dcm" "$work/c2.dcm"
fi

python3 - "$work" "$rss_tool" "$rss_dcmconv" "$rss_tool5x" "$input_bytes" <<'EOF'
import json, sys
work, rss_tool, rss_dcmconv, rss_tool5x, input_bytes = sys.argv[1], *map(int, sys.argv[2:])
def means(name):
    return [r["mean"] for r in json.load(open(f"{work}/{name}.json"))["results"]]
dcm, dcmconv = means("dcm")
fivex, cp = means("5x")
start = means("start")[0]
rss_limit = rss_dcmconv + 2 * input_bytes / 1024
rows = [
    ("DICOM / dcmconv", dcm / dcmconv, 1.1, f"{dcm*1e3:.2f} ms / {dcmconv*1e3:.2f} ms"),
    ("5X / cp", fivex / cp, 2.0, f"{fivex*1e3:.2f} ms / {cp*1e3:.2f} ms"),
]
ok = True
print("== results")
for name, ratio, target, detail in rows:
    good = ratio <= target
    ok &= good
    print(f"   {name:16s} {ratio:5.2f}x  (target <= {target}x)  {'met' if good else 'MISSED'}   {detail}")
good = rss_tool <= rss_limit
ok &= good
print(f"   peak RSS         {rss_tool} kB to DICOM, {rss_tool5x} kB to 5X; dcmconv {rss_dcmconv} kB;"
      f" limit {rss_limit:.0f} kB  {'met' if good else 'MISSED'}")
print(f"   start-up alone   {start*1e3:.2f} ms: {start/fivex*100:.0f}% of the 5X run, {start/dcm*100:.0f}% of the DICOM run")
sys.exit(0 if ok else 1)
EOF
