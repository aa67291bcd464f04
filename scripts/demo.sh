#!/usr/bin/env bash
# Runs pfile2img on a sample it writes itself.
#
#   scripts/demo.sh [build folder] [make_sample options]
#
# Builds pfile2img, make_sample and show_imghdr in the build folder (default
# build/), writes a sample P-file with 64 x 64 greyscale image data into
# <build>/demo/ (make_sample options such as --raw 8 --order big --colour
# choose another), and writes from it a 5X file (img.5x), an LX file (img.lx)
# and a DICOM file (img.dcm) in that folder. Then it shows a few fields of
# each and says how to look at them further.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
shift || true
case "$build" in /*) ;; *) build="$root/$build" ;; esac

[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target pfile2img make_sample show_imghdr >/dev/null

tool="$build/app/pfile2img"
make_sample="$build/tests/app/make_sample"
show_imghdr="$build/tests/app/show_imghdr"

# The toolkit's standard dictionary, then the GE private elements (see README).
standard=$(grep -o '"[^"]*dicom\.dic' /usr/include/dcmtk/config/osconfig.h 2>/dev/null | head -n1 | tr -d '"' || true)
export DCMDICTPATH="${standard:-/usr/share/libdcmtk17/dicom.dic}:$root/dicom/gems-private.dic"

demo="$build/demo"
mkdir -p "$demo"
cd "$demo"
rm -f img.5x img.lx img.dcm
"$make_sample" . "$@"

echo
for run in "0 img.5x" "1 img.lx" "2 img.dcm"; do
  set -- $run
  echo "\$ pfile2img -ht $1 -of $2 P00000.7 image.raw"
  "$tool" -ht "$1" -of "$2" P00000.7 image.raw
done

echo
echo "== img.5x (read back with GEImgHdr)"
"$show_imghdr" img.5x
echo
echo "== img.lx"
"$show_imghdr" img.lx
echo
echo "== img.dcm (a few attributes)"
if command -v dcmdump >/dev/null; then
  dcmdump img.dcm | grep -E '\((0008,0060|0010,0010|0020,0011|0020,0013|0028,0004|0028,0010|0028,0011)\)' || true
fi

cat <<EOT

The files are in $demo. To look at them further:
  export DCMDICTPATH=$DCMDICTPATH
  # every attribute of the DICOM file, GE private ones included
  dcmdump $demo/img.dcm
  # its image as a PNG picture (DCMTK)
  dcm2pnm +on $demo/img.dcm /tmp/img.png
  # a few fields of a 5X or LX file
  $show_imghdr $demo/img.5x
  # the tool's usage text
  $tool
EOT
