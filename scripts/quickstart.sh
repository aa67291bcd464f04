#!/usr/bin/env bash
# Quick start: installs what is missing (Debian 12), builds, and then either
#   test  - runs every test (ctest), or
#   demo  - runs the tool on a sample it makes itself.
# Extra arguments after the mode are passed to cmake at configure time.
set -euo pipefail
mode=${1:-test}; shift || true
cd "$(dirname "$0")/.."

pkgs=(cmake g++ make libgtest-dev libdcmtk-dev dcmtk dicom3tools python3-pydicom clang libclang-rt-14-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get install -y --no-install-recommends "${missing[@]}" \
    || { $sudo apt-get update && $sudo apt-get install -y --no-install-recommends "${missing[@]}"; }
fi

build=${BUILD_DIR:-build}
cmake -S . -B "$build" "$@"
cmake --build "$build" -j"$(nproc)"
case "$mode" in
  test) ctest --test-dir "$build" --output-on-failure -j"$(nproc)" ;;
  demo) scripts/demo.sh "$build" ;;
  *) echo "usage: $0 test|demo [cmake options]" >&2; exit 2 ;;
esac
