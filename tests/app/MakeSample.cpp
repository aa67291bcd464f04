// make_sample <dir> [--raw V] [--order big|little] [--size N] [--colour]
// Writes a sample P-file (<dir>/P00000.7) of raw version code V (default 28)
// in the given byte order (default little) for N x N images (default 64), and
// matching image data (<dir>/image.raw): 16-bit greyscale in the P-file's
// byte order, or RGB triplets with --colour.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "SampleWriter.h"

namespace {

int usage(const char* prog) {
  std::cerr << "usage: " << prog << " <dir> [--raw V] [--order big|little] [--size N] [--colour]\n"
            << "  V is a raw version code:";
  for (int v : sample::rawVersions()) std::cerr << ' ' << v;
  std::cerr << "\n  N is even, from 2 to 1024" << std::endl;
  return 2;
}

bool writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (out) return true;
  std::cerr << "cannot write " << path << std::endl;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage(argv[0]);
  const std::string dir = argv[1];
  int version = 28;
  int order = 1;
  int n = 64;
  bool colour = false;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--colour") {
      colour = true;
    } else if (arg == "--raw" && hasValue) {
      version = std::atoi(argv[++i]);
    } else if (arg == "--order" && hasValue) {
      const std::string o = argv[++i];
      if (o != "big" && o != "little") return usage(argv[0]);
      order = o == "big" ? 0 : 1;
    } else if (arg == "--size" && hasValue) {
      n = std::atoi(argv[++i]);
    } else {
      return usage(argv[0]);
    }
  }
  if (!sample::isRawVersion(version) || n < 2 || n > 1024 || n % 2 != 0) return usage(argv[0]);

  const std::string pfile = dir + "/P00000.7";
  const std::string image = dir + "/image.raw";
  if (!writeFile(pfile, sample::pfileBytes(version, order, n))) return 1;
  if (!writeFile(image, colour ? sample::colourBytes(n) : sample::greyBytes(n, order))) return 1;
  std::cout << "wrote " << pfile << " (raw version " << version << ", " << formats::orderName(order)
            << "-endian, " << n << " x " << n << ") and " << image << " ("
            << (colour ? "colour" : "greyscale") << ")" << std::endl;
  return 0;
}
