#!/usr/bin/env bash
# Benchmark of the tool end to end (run by hand; not a test).
#
#   scripts/bench.sh [build folder]
#
# Builds pfile2img and the sample writer in a MinSizeRel build (default
# /tmp/build-bench-tool; the build type the README's install section uses),
# writes a sample P-file with a 256 x 256 greyscale image, and measures in
# one run, each beside what it is compared with:
#   - the tool to DICOM, with DCMDICTPATH unset (its own dictionary), beside
#     dcmconv reading and writing that DICOM output with the toolkit's
#     standard dictionary alone (dcmconv's cheapest set-up);
#   - the tool to 5X beside cp of the same 5X bytes;
#   - the tool's start-up alone (the usage text, status 1).
# Instructions come from callgrind (the stable measure on a shared machine),
# with the dynamic loader's share; wall time from hyperfine; peak resident
# memory and minor page faults from GNU time (median of several runs).
# It prints each ratio beside its target and exits with status 1 when one
# is missed:
#   DICOM instructions <= 0.25 x dcmconv's, DICOM wall time <= 0.75 x
#   dcmconv's, DICOM minor page faults <= dcmconv's, DICOM peak RSS <=
#   1.03 x dcmconv's (the raw header keeps its bytes as read beside its
#   sections).
set -euo pipefail

build=${1:-/tmp/build-bench-tool}
root=$(cd "$(dirname "$0")/.." && pwd)
for tool in hyperfine dcmconv python3 valgrind callgrind_annotate /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench.sh needs $tool" >&2; exit 2; }
done

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
cmake --build "$build" -j"$(nproc)" --target pfile2img make_sample >/dev/null
tool="$build/app/pfile2img"
standard=$(grep -o '"[^"]*dicom\.dic' /usr/include/dcmtk/config/osconfig.h | head -n1 | tr -d '"')

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tests/app/make_sample" "$work" --raw 28 --order little --size 256 >/dev/null
pfile="$work/P00000.7"
image="$work/image.raw"
unset DCMDICTPATH
"$tool" -ht 2 -of "$work/out.dcm" "$pfile" "$image" >/dev/null
"$tool" -ht 0 -of "$work/out.5x" "$pfile" "$image" >/dev/null

echo "== sample: P-file $(stat -c %s "$pfile") bytes, image $(stat -c %s "$image") bytes;" \
  "DICOM output $(stat -c %s "$work/out.dcm") bytes, 5X output $(stat -c %s "$work/out.5x") bytes"

dicom=("$tool" -ht 2 -of "$work/t.dcm" "$pfile" "$image")
fivex=("$tool" -ht 0 -of "$work/t.5x" "$pfile" "$image")
conv=(dcmconv "$work/out.dcm" "$work/conv.dcm")  # run with DCMDICTPATH=$standard
copy=(cp "$work/out.5x" "$work/copy.5x")
start=("$tool")

# Instructions of one run: total, dynamic loader (binding the shared
# libraries before main) and main.
instructions() {
  local label=$1; shift
  valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$@" >/dev/null 2>"$work/cg.err" || true
  local total loader
  total=$(grep -oE 'refs: +[0-9,]+' "$work/cg.err" | tr -dc 0-9 || true)
  # (grep stops reading at its first match: the annotation then ends early.)
  loader=$(callgrind_annotate --inclusive=yes "$work/cg.out" 2>/dev/null | grep -m1 '_dl_start ' | awk '{print $1}' |
    tr -dc 0-9 || true)
  printf '   %-16s %12d in all, %12d loading shared libraries\n' "$label" "$total" "${loader:-0}"
  echo "$label $total ${loader:-0}" >>"$work/instructions"
}
echo "== instructions (callgrind)"
instructions "tool to DICOM" "${dicom[@]}"
DCMDICTPATH=$standard instructions "dcmconv" "${conv[@]}"
instructions "tool to 5X" "${fivex[@]}"
instructions "cp" "${copy[@]}"
instructions "start-up alone" "${start[@]}"

echo "== wall time (hyperfine)"
# Through the shell (whose own start hyperfine subtracts), so that dcmconv's
# dictionary is set for it alone.
hyperfine -i --warmup 5 --min-runs 40 --style basic --export-json "$work/time.json" \
  -n dicom "${dicom[*]}" -n dcmconv "DCMDICTPATH=$standard ${conv[*]}" \
  -n 5x "${fivex[*]}" -n cp "${copy[*]}" -n start "${start[*]}" 2>&1 |
  grep -E 'Benchmark|Time \(mean' | sed 's/^/   /'

# Peak resident set size (kB) and minor page faults: the median of 7 runs.
memory() {
  local label=$1; shift
  for _ in 1 2 3 4 5 6 7; do
    /usr/bin/time -f "%M %R" "$@" 2>&1 >/dev/null | tail -n1 || true
  done | sort -n | sed -n 4p | sed "s/^/$label /" >>"$work/memory"
}
memory dicom "${dicom[@]}"
DCMDICTPATH=$standard memory dcmconv "${conv[@]}"
memory 5x "${fivex[@]}"
memory start "${start[@]}"

python3 - "$work" <<'EOF'
import json, sys
work = sys.argv[1]
instr = {}
for line in open(f"{work}/instructions"):
    *label, total, loader = line.split()
    instr[" ".join(label)] = (int(total), int(loader))
times = {r["command"]: r["mean"] for r in json.load(open(f"{work}/time.json"))["results"]}
mem = {}
for line in open(f"{work}/memory"):
    label, rss, faults = line.split()
    mem[label] = (int(rss), int(faults))

rows = [
    ("DICOM instructions", instr["tool to DICOM"][0] / instr["dcmconv"][0], 0.25,
     f'{instr["tool to DICOM"][0]/1e6:.1f} M / dcmconv {instr["dcmconv"][0]/1e6:.1f} M'),
    ("DICOM wall time", times["dicom"] / times["dcmconv"], 0.75,
     f'{times["dicom"]*1e3:.2f} ms / dcmconv {times["dcmconv"]*1e3:.2f} ms'),
    ("DICOM page faults", mem["dicom"][1] / mem["dcmconv"][1], 1.0,
     f'{mem["dicom"][1]} / dcmconv {mem["dcmconv"][1]} minor faults'),
    ("DICOM peak RSS", mem["dicom"][0] / mem["dcmconv"][0], 1.03,
     f'{mem["dicom"][0]} kB / dcmconv {mem["dcmconv"][0]} kB'),
]
ok = True
print("== results (ratio, target)")
for name, ratio, target, detail in rows:
    good = ratio <= target
    ok &= good
    print(f"   {name:19s} {ratio:5.2f} x  (<= {target} x)  {'met   ' if good else 'MISSED'}  {detail}")
total5x, loader5x = instr["tool to 5X"]
print(f"   5X run             {times['5x']*1e3:.2f} ms, cp {times['cp']*1e3:.2f} ms;"
      f" {total5x/1e6:.1f} M instructions, {loader5x/total5x*100:.0f} % of them loading the toolkit's"
      f" shared libraries; {mem['5x'][0]} kB, {mem['5x'][1]} faults (no target)")
print(f"   start-up alone     {times['start']*1e3:.2f} ms, {instr['start-up alone'][0]/1e6:.1f} M instructions,"
      f" {mem['start'][0]} kB, {mem['start'][1]} faults")
sys.exit(0 if ok else 1)
EOF
