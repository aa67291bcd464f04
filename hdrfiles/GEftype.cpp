#include "GEftype.h"

#include <bit>
#include <cstdint>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "HdrSource.h"
#include "HdrStatics.h"

namespace {

const char* const P = "GEftype: ";

// Whether a trial may read at `off`. A file is read anywhere (what lies past
// its end reads as zeros); bytes end the search at an offset past their end,
// and an empty input has no offset at all.
bool reachable(HdrSource& src, long long off) {
  if (off < 0) return false;
  if (src.isFile()) return true;
  const long long n = src.length();
  return n > 0 && off <= n;
}

// Four bytes at `off` over zeros: bytes past the end of the input stay zero.
void readWord(HdrSource& src, long long off, char (&word)[4]) {
  word[0] = word[1] = word[2] = word[3] = 0;
  src.read(off, word, 4);
}

// The word as a number of byte order `order`.
std::uint32_t wordOf(const char (&b)[4], int order) {
  std::uint32_t w = 0;
  byteio::load(std::string_view(b, 4), 0, w, byteio::swapNeeded(order));
  return w;
}

// What one version's trial ends in: the next version is tried, the result
// is found (the search ends with its trace), or the tables are broken (the
// search ends at once, without a trace).
enum class Trial { Next, Found, Broken };

// The revision text of a raw version, read at most once and only when
// asked for: from a file, its bytes over zeros; from bytes, only when they
// hold it whole. Empty for a version without one.
class RevisionText {
 public:
  RevisionText(HdrSource& src, std::optional<FieldLoc> loc) : src_(src), loc_(loc) {}
  const std::string& get() {
    if (loc_ && !read_ &&
        (src_.isFile() || byteio::inside(static_cast<std::size_t>(src_.length()), loc_->offset, loc_->size))) {
      text_.assign(static_cast<std::size_t>(loc_->size), '\0');
      src_.read(loc_->offset, text_.data(), text_.size());
    }
    read_ = true;
    return text_;
  }

 private:
  HdrSource& src_;
  std::optional<FieldLoc> loc_;
  bool read_ = false;
  std::string text_;
};

// Where raw version v keeps its revision text, if it has one. False when a
// file's table entry cannot be read.
bool revisionLoc(HdrSource& src, int v, int kind, std::optional<FieldLoc>& loc) {
  const HdrLayoutTables& t = hdrLayout();
  const auto grevIt = t.GrevLoc.find(v);
  if (kind != FILE_KIND_RAW || grevIt == t.GrevLoc.end()) return true;
  if (src.isFile() && (grevIt->second.offset < 0 || grevIt->second.size < 0)) {
    std::cerr << P << "Can't read the Genesis revision number!" << std::endl;
    return false;
  }
  loc = grevIt->second;
  return true;
}

// Raw version v: the word is one of its revision numbers in some byte order
// and, where the version lists revision texts and one was read, the text is
// one of them. The text is read only on a matching number.
Trial tryRaw(int v, const char (&word)[4], RevisionText& text, int verbose, std::vector<int>& res) {
  const HdrLayoutTables& t = hdrLayout();
  const auto revs = t.RawRevs.find(v);
  if (revs == t.RawRevs.end()) {
    std::cerr << "Raw file index " << v << " has no rev number!" << std::endl;
    return Trial::Broken;
  }
  const auto hdrSz = lookup(t.RawHdrSz, v);
  if (!hdrSz) {
    std::cerr << "Raw file index " << v << " has no header size!" << std::endl;
    return Trial::Broken;
  }
  const auto grevs = t.RawGrevs.find(v);
  for (int b : ByteOrders()) {
    const float rev = std::bit_cast<float>(wordOf(word, b));
    for (float r : revs->second) {
      if (verbose)
        std::cout << P << "Trying type " << v << ", swapping " << b << ", rev = " << rev << ", revR = " << r
                  << std::endl;
      if (rev != r) continue;
      const std::string& grev = text.get();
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
        return Trial::Found;
      }
    }
  }
  return Trial::Next;
}

// Image version v: the word is its magic number in some byte order; the
// header size is then the length field plus the control section's offset,
// when the field can be read and the sum is an int.
Trial tryImage(HdrSource& src, int v, const char (&word)[4], int verbose, std::vector<int>& res) {
  const HdrLayoutTables& t = hdrLayout();
  const auto magic = t.ImgMagic.find(v);
  if (magic == t.ImgMagic.end()) {
    std::cerr << "Img file index " << v << " has no magic number!" << std::endl;
    return Trial::Broken;
  }
  const auto lenOff = lookup(t.ImgHdrLenOff, v);
  if (!lenOff) {
    std::cerr << "Img file index " << v << " has no header offset!" << std::endl;
    return Trial::Broken;
  }
  const auto ctrlOff = lookup(t.ImgHdrSz, v);
  if (!ctrlOff) {
    std::cerr << "Img file index " << v << " has no ImgCtrl offset!" << std::endl;
    return Trial::Broken;
  }
  for (int b : ByteOrders()) {
    const std::uint32_t w = wordOf(word, b);
    const auto want = static_cast<std::uint32_t>(magic->second);
    if (verbose)
      std::cout << P << "Trying type " << v << ", swapping " << b << ", rev = " << w << ", want " << want << std::endl;
    if (w != want) continue;
    res[FT_KIND] = FILE_KIND_IMG;
    res[FT_VERSION] = v;
    res[FT_ORDER] = b;
    if (!reachable(src, *lenOff)) {
      if (verbose && !src.isFile()) std::cerr << P << "Can't seek on string..." << std::endl;
      return Trial::Found;
    }
    char lenBytes[4];
    readWord(src, *lenOff, lenBytes);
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
    return Trial::Found;
  }
  return Trial::Next;
}

}  // namespace

std::vector<int> GEftype(const std::string& nameOrBytes, const int& verbose) {
  HdrSource src(nameOrBytes);
  return GEftype(src, verbose);
}

std::vector<int> GEftype(HdrSource& src, const int& verbose) {
  std::vector<int> res(4, UNSET);
  if (verbose) std::cout << P << "Buffer size is: " << src.argument().size() << std::endl;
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
    char word[4];
    if (!reachable(src, *verOff)) {
      if (verbose && !src.isFile())
        std::cerr << P << "Can't seek to " << *verOff << " on string... (string size is " << src.length()
                  << ", buf size is " << src.length() << ")" << std::endl;
      break;
    }
    readWord(src, *verOff, word);

    std::optional<FieldLoc> textLoc;
    if (!revisionLoc(src, v, *kind, textLoc)) return res;
    RevisionText text(src, textLoc);
    // One trace line per version tried, image versions (no text) included.
    if (verbose) {
      if (src.isFile())
        std::cerr << P << "File type " << v << " seeking at " << *verOff << ", grev = " << text.get() << std::endl;
      else
        std::cerr << P << "String type " << v << " has grev = " << text.get() << std::endl;
    }

    const Trial trial =
        *kind == FILE_KIND_RAW ? tryRaw(v, word, text, verbose, res) : tryImage(src, v, word, verbose, res);
    if (trial == Trial::Broken) return res;
    if (trial == Trial::Found) break;
  }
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
  std::string out = beforeNul(text);
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u >= 127)
      c = '_';
    else if (c == '^')
      c = ' ';
  }
  return out;
}
