#!/usr/bin/env bash
# The installed program: installs the build into a fresh prefix, runs the
# installed pfile2img from another folder with DCMDICTPATH unset, and checks
# that it says nothing on stderr and writes every element, the GE private
# ones included, that the build's program writes under the full standard
# and GE private dictionaries.
#
#   install_test.sh <build folder> <make_sample> <source folder>
set -euo pipefail
build=$1 make_sample=$2 source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
installed="$work/prefix/bin/pfile2img"
[ -x "$installed" ] || fail "no installed program"
# No dictionary file is named in the program (debugging information, and
# a sanitizer build's source locations, name the sources).
strip -o "$work/stripped" "$installed"
strings -a "$work/stripped" | grep -E '\.dic($|:)' && fail "a dictionary file is named in the program"

mkdir "$work/data"
"$make_sample" "$work/data" --raw 28 --order little --size 32 >/dev/null
mkdir "$work/run"
(cd "$work/run" && env -u DCMDICTPATH "$installed" -ht 2 -of out.dcm ../data/P00000.7 ../data/image.raw \
  >stdout 2>stderr) || fail "status $?: $(cat "$work/run/stderr")"
[ -s "$work/run/stderr" ] && fail "stderr: $(cat "$work/run/stderr")"
[ "$(cat "$work/run/stdout")" = "Done!" ] || fail "stdout: $(cat "$work/run/stdout")"

standard=$(grep -o '"[^"]*dicom\.dic' /usr/include/dcmtk/config/osconfig.h | head -n1 | tr -d '"')
DCMDICTPATH="$standard:$source/dicom/gems-private.dic" "$build/app/pfile2img" -ht 2 -of "$work/ref.dcm" \
  "$work/data/P00000.7" "$work/data/image.raw" >/dev/null

/usr/bin/python3 - "$work/ref.dcm" "$work/run/out.dcm" <<'PY'
import sys
import pydicom
ref, out = (pydicom.dcmread(p) for p in sys.argv[1:3])
# Every instance gets an identifier of its own, whose length its group's
# length follows.
own_uid = {(0x0002, 0x0003), (0x0008, 0x0018), (0x0002, 0x0000), (0x0008, 0x0000)}
def elements(ds, path=()):
    for e in ds:
        key = path + ((e.tag.group, e.tag.element),)
        if e.VR == "SQ":
            for i, item in enumerate(e.value):
                yield from elements(item, key + (i,))
        else:
            yield key, e.value
def table(ds):
    return {k: v for k, v in list(elements(ds.file_meta)) + list(elements(ds)) if k[-1] not in own_uid}
r, o = table(ref), table(out)
private = [k for k in o if k[0][0] % 2 == 1 and k[0][1] >= 0x1000]
problems = [k for k in r if o.get(k) != r[k]] + [k for k in o if k not in r]
if problems or len(private) < 150:
    sys.exit(f"{len(problems)} elements differ (first {problems[:5]}), {len(private)} GE private elements")
PY
echo "installed program: every element written, $(basename "$installed") said nothing on stderr"
