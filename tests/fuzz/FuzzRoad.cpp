// The whole road of pfile2img: a command line, a P-file and an image-data
// file, all taken from the input, through one run of the driver.
//
// Input layout:
//   bytes 0-1  which of the twelve options are given (bit k: option k);
//              bit 12 adds an image-data file, bit 13 names the image file
//              first, bit 14 gives the option value as text (below)
//   then, for each option given, 4 bytes: its value, a little-endian int
//              (as text: the value's decimal digits followed by one input
//              byte, so that "3x" and "-1" both occur)
//   then 4 bytes: the P-file's length; the P-file; the rest is the image data.
// Every file of a run, the output included (an "-of" option is always
// given), lies in a folder of the target's own.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <dcmtk/config/osconfig.h>

#include "GERawHdr.h"
#include "Pfile2img.h"
#include "ReconSupport.h"

namespace {

const char* const kOptions[] = {"-i", "-s", "-isz", "-sl", "-pa", "-ht", "-of", "-min", "-max", "-cph", "-tcph", "-tdel"};
constexpr int kOptionCount = 12;

// The folder of this process's files, and a file in it.
const std::filesystem::path& folder() {
  static const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("fuzz-road-" + std::to_string(::getpid()));
  return dir;
}
std::string inFolder(const char* name) { return (folder() / name).string(); }

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint32_t word(int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(byte()) << (8 * i);
    return v;
  }
  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::string take(std::size_t n) {
    n = std::min(n, size_ - pos_);
    std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return s;
  }
  std::string rest() { return take(size_ - pos_); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Set-ups that end the process by design instead of returning: a 3-D
// fast multi-phase header whose acquisition table is rebuilt for its
// repetitions. Such inputs are passed over.
bool setUpWouldEnd(const std::string& bytes) {
  if (bytes.find('\0') == std::string::npos) return false;  // the driver never reads it as a header
  static GERawHdr hdr(UNSET, UNSET);
  if (hdr.assign(bytes) != 0) return false;
  const GERdbHdr& r = hdr.rdbHdr;
  const bool is3D = ((r.acqFlags() >> 6) & 1) != 0;
  return is3D && ReconSupport::isMfastPsd(hdr.mrImgData.internalPulseSequenceName()) != 0 && r.acqRepeat() > 1.0f &&
         r.zipFactor() == 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string defaults = DCM_DICT_DEFAULT_PATH;
  const std::string path = defaults.substr(0, defaults.find(':')) + ":" + GEMS_PRIVATE_DICTIONARY;
  setenv("DCMDICTPATH", path.c_str(), 0);
  std::filesystem::create_directories(folder());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in(data, size);
  const std::uint32_t flags = in.word(2);
  static const std::string out = inFolder("out.img"), pname = inFolder("P00000.7"), iname = inFolder("image.raw");
  std::vector<std::string> args{"pfile2img", "-of", out};
  for (int k = 0; k < kOptionCount; ++k) {
    if ((flags & (1u << k)) == 0) continue;
    args.emplace_back(kOptions[k]);
    const auto value = static_cast<std::int32_t>(in.word(4));
    if (std::string(kOptions[k]) == "-of")
      args.push_back(out);
    else if ((flags & (1u << 14)) != 0)
      args.push_back(std::to_string(value) + static_cast<char>(in.byte()));
    else
      args.push_back(std::to_string(value));
  }
  const std::string pfile = in.take(in.word(4));
  const std::string image = in.rest();
  if (setUpWouldEnd(pfile) || setUpWouldEnd(image)) return 0;

  const bool withImage = (flags & (1u << 12)) != 0;
  writeFile(pname, pfile);
  if (withImage) writeFile(iname, image);
  std::vector<std::string> files{pname};
  if (withImage) files.push_back(iname);
  if (withImage && (flags & (1u << 13)) != 0) std::swap(files[0], files[1]);
  for (const std::string& f : files) args.push_back(f);

  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  runPfile2img(static_cast<int>(args.size()), argv.data());
  std::remove(out.c_str());
  return 0;
}
