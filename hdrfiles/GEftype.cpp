#include "GEftype.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>

#include "HdrStatics.h"

namespace {

const char* const P = "GEftype: ";

// Where the trials read from: an open file or the bytes themselves.
class Source {
 public:
  explicit Source(const std::string& nameOrBytes) : bytes_(nameOrBytes) {
    // Anything with a NUL byte in it is header bytes, never a file name.
    if (!nameOrBytes.empty() && nameOrBytes.find('\0') == std::string::npos) file_.open(nameOrBytes, std::ios::binary);
    isFile_ = file_.is_open();
  }
  bool isFile() const { return isFile_; }
  const std::string& bytes() const { return bytes_; }

  // Every trial starts afresh: an earlier read past the end of the file must
  // not make later seeks fail.
  void clear() {
    if (isFile_) file_.clear();
  }

  // Seeks to `off`; false when the position cannot be reached.
  bool seek(long long off) {
    if (isFile_) {
      file_.seekg(off, std::ios::beg);
      return static_cast<bool>(file_);
    }
    return !bytes_.empty() && off >= 0 && off <= static_cast<long long>(bytes_.size());
  }

  // Reads up to n bytes at `off` over `out` (which keeps its bytes where the
  // input ends).
  void read(long long off, char* out, int n) {
    if (isFile_) {
      file_.read(out, n);
      return;
    }
    const long long avail = static_cast<long long>(bytes_.size()) - off;
    if (avail > 0) std::memcpy(out, bytes_.data() + off, static_cast<std::size_t>(std::min<long long>(avail, n)));
  }

 private:
  const std::string& bytes_;
  std::ifstream file_;
  bool isFile_ = false;
};

std::uint32_t wordOf(const char (&b)[4], int order) {
  unsigned char u[4];
  std::memcpy(u, b, 4);
  if (ByteOrderFlags::swapFor(order, HOST_BYTE_ORDER)) std::swap(u[0], u[3]), std::swap(u[1], u[2]);
  std::uint32_t w;
  std::memcpy(&w, u, 4);
  return w;
}

}  // namespace

std::vector<int> GEftype(const std::string& nameOrBytes, const int& verbose) {
  std::vector<int> res(4, UNSET);
  if (verbose) std::cout << P << "Buffer size is: " << nameOrBytes.size() << std::endl;
  Source src(nameOrBytes);
  const HdrLayoutTables& t = hdrLayout();
  const int nvers = static_cast<int>(ValidVers().size());

  for (int v = 0; v < nvers; ++v) {
    const auto verOff = lookup(t.VerOff, v);
    if (!verOff) {
      std::cerr << P << "Index " << v << " doesn't exist in VerOff" << std::endl;
      return res;
    }
    const auto kind = lookup(VerFile(), v);
    if (!kind) {
      std::cerr << P << "Indx " << v << " doesn't exist in VerFile" << std::endl;
      return res;
    }
    if (*kind != FILE_KIND_RAW && *kind != FILE_KIND_IMG) {
      std::cerr << P << "Version has unknown associated file type!" << std::endl;
      return res;
    }

    // The identifying word.
    src.clear();
    char word[4] = {0, 0, 0, 0};
    if (!src.seek(*verOff)) {
      if (verbose && !src.isFile())
        std::cerr << P << "Can't seek to " << *verOff << " on string... (string size is " << src.bytes().size()
                  << ", buf size is " << src.bytes().size() << ")" << std::endl;
      break;
    }
    src.read(*verOff, word, 4);

    // The revision text of a raw version.
    std::string grev;
    const auto grevIt = t.GrevLoc.find(v);
    if (*kind == FILE_KIND_RAW && grevIt != t.GrevLoc.end()) {
      const FieldLoc loc = grevIt->second;
      if (src.isFile()) {
        src.clear();
        if (!src.seek(loc.offset)) {
          std::cerr << P << "Can't read the Genesis revision number!" << std::endl;
          return res;
        }
        grev.assign(loc.size, '\0');
        src.read(loc.offset, grev.data(), loc.size);
      } else if (static_cast<long long>(loc.offset) + loc.size <= static_cast<long long>(src.bytes().size())) {
        grev = src.bytes().substr(loc.offset, loc.size);
      }
    }
    // One trace line per version tried, image versions (no text) included.
    if (verbose) {
      if (src.isFile())
        std::cerr << P << "File type " << v << " seeking at " << *verOff << ", grev = " << grev << std::endl;
      else
        std::cerr << P << "String type " << v << " has grev = " << grev << std::endl;
    }

    if (*kind == FILE_KIND_RAW) {
      const auto revs = t.RawRevs.find(v);
      if (revs == t.RawRevs.end()) {
        std::cerr << "Raw file index " << v << " has no rev number!" << std::endl;
        return res;
      }
      const auto hdrSz = lookup(t.RawHdrSz, v);
      if (!hdrSz) {
        std::cerr << "Raw file index " << v << " has no header size!" << std::endl;
        return res;
      }
      const auto grevs = t.RawGrevs.find(v);
      for (int b : ByteOrders()) {
        const float rev = std::bit_cast<float>(wordOf(word, b));
        for (float r : revs->second) {
          if (verbose)
            std::cout << P << "Trying type " << v << ", swapping " << b << ", rev = " << rev << ", revR = " << r
                      << std::endl;
          if (rev != r) continue;
          bool accepted = true;
          if (grevs != t.RawGrevs.end() && !grev.empty()) {
            accepted = false;
            for (const std::string& g : grevs->second) {
              if (g == grev) accepted = true;
              if (verbose) std::cout << "rev = " << rev << ", grev = " << grev << ", grevR = " << g << std::endl;
            }
          }
          if (accepted) {
            res = {FILE_KIND_RAW, v, *hdrSz, b};
            goto done;
          }
        }
      }
    } else {
      const auto magic = t.ImgMagic.find(v);
      if (magic == t.ImgMagic.end()) {
        std::cerr << "Img file index " << v << " has no magic number!" << std::endl;
        return res;
      }
      const auto lenOff = lookup(t.ImgHdrLenOff, v);
      if (!lenOff) {
        std::cerr << "Img file index " << v << " has no header offset!" << std::endl;
        return res;
      }
      const auto ctrlOff = lookup(t.ImgHdrSz, v);
      if (!ctrlOff) {
        std::cerr << "Img file index " << v << " has no ImgCtrl offset!" << std::endl;
        return res;
      }
      for (int b : ByteOrders()) {
        const std::uint32_t w = wordOf(word, b);
        const auto want = static_cast<std::uint32_t>(magic->second);
        if (verbose)
          std::cout << P << "Trying type " << v << ", swapping " << b << ", rev = " << w << ", want " << want
                    << std::endl;
        if (w != want) continue;
        res[FT_KIND] = FILE_KIND_IMG;
        res[FT_VERSION] = v;
        res[FT_ORDER] = b;
        src.clear();
        if (!src.seek(*lenOff)) {
          if (verbose && !src.isFile()) std::cerr << P << "Can't seek on string..." << std::endl;
          goto done;
        }
        char lenBytes[4] = {0, 0, 0, 0};
        src.read(*lenOff, lenBytes, 4);
        const auto L = static_cast<std::int32_t>(wordOf(lenBytes, b));
        // The length field is untrusted: a sum that does not fit an int is
        // as good as an unreadable one.
        const long long total = static_cast<long long>(L) + *ctrlOff;
        if (total >= std::numeric_limits<int>::min() && total <= std::numeric_limits<int>::max())
          res[FT_HDRSIZE] = static_cast<int>(total);
        if (verbose) {
          std::cout << P << "Header size offset should be at: " << *lenOff << std::endl;
          std::cout << P << "Setting header size to " << L << " + " << *ctrlOff << std::endl;
        }
        goto done;
      }
    }
  }
done:
  if (verbose)
    std::cout << P << "Final ftype: " << res[0] << ", version: " << res[1] << ", hdr size: " << res[2]
              << ", swapping: " << res[3] << std::endl;
  return res;
}

int imgVerOfRaw(const int& rawVer) { return imgVerOfRawVer(rawVer).value_or(UNSET); }

int GEImgOrRawFile(const int& ver) {
  const auto kind = lookup(VerFile(), ver);
  if (!kind) {
    std::cerr << "GEImgOrRawFile: " << "Version of " << ver << " does not exist in " << "VerFile" << std::endl;
    return UNSET;
  }
  if (*kind != FILE_KIND_RAW && *kind != FILE_KIND_IMG) {
    std::cerr << "GEImgOrRawFile: " << "Version type of " << *kind << " is unknown!" << std::endl;
    return UNSET;
  }
  return *kind;
}

std::string cleanHdrStr(const std::string& text) {
  std::string out = text.substr(0, text.find('\0'));
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u >= 127)
      c = '_';
    else if (c == '^')
      c = ' ';
  }
  return out;
}
