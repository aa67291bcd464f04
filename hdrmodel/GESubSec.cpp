#include "GESubSec.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <utility>

#include "EndProcess.h"

void writebufSizeWarning() { std::cerr << "GESubSec::writebuf: " << "warning, sizes do not match!" << std::endl; }

void GESubSec::reset(const int& order) {
  version = UNSET;
  byteOrder.setFromDataOrder(order);
  buf.clear();
  sizes.clear();
  fields = nullptr;
}

int GESubSec::init(const int& sectionId, const int& ver, const int& order) {
  reset(order);
  if (!ValidSubSecs().count(sectionId)) return UNSET;
  if (!ValidVers().count(ver)) return 0;
  if (!subSecSize(sectionId, ver)) return UNSET;
  version = ver;
  return 0;
}

int GESubSec::checkAssign(const int& sectionId, std::size_t size, const int& ver, const int& order) {
  reset(order);
  const std::string P = name + "(GESubSec)::assign: ";
  if (!ValidSubSecs().count(sectionId)) {
    std::cerr << P << "subsection key: " << sectionId << " doesn't exist" << std::endl;
    return UNSET;
  }
  if (!ValidVers().count(ver)) {
    std::cerr << P << "version key: " << ver << " doesn't exist" << std::endl;
    return UNSET;
  }
  if (!subSecSize(sectionId, ver)) {
    std::cerr << P << "version key: " << ver << " is not valid for " << "subsection key: " << sectionId << std::endl;
    return UNSET;
  }
  version = ver;
  if (size == 0) return 0;
  sizes = SubSecSz()[sectionId];
  const int expected = sizes.find(ver)->second;
  if (size != static_cast<std::size_t>(expected)) {
    std::cerr << P << "Passed string has length " << size << " expected " << expected << std::endl;
    return UNSET;
  }
  return kTakeBytes;
}

int GESubSec::assign(const int& sectionId, const std::string& bytes, const int& ver, const int& order) {
  const int status = checkAssign(sectionId, bytes.size(), ver, order);
  if (status != kTakeBytes) return status;
  buf = bytes;
  return 0;
}

int GESubSec::assign(const int& sectionId, std::string&& bytes, const int& ver, const int& order) {
  const int status = checkAssign(sectionId, bytes.size(), ver, order);
  if (status != kTakeBytes) return status;
  buf = std::move(bytes);
  return 0;
}

void GESubSec::constructByInit(const std::string& className, const int& sectionId, const int& ver,
                               const int& order) {
  name = className;
  if (init(sectionId, ver, order) != 0) {
    endProcess(name + "::" + className + ": Can't init, leaving...");
  }
}

int GESubSec::assignOrExit(const int& sectionId, const std::string& bytes, const int& ver, const int& order,
                           const FieldList* list) {
  if (GESubSec::assign(sectionId, bytes, ver, order) != 0) {
    endProcess(name + "::assign: Can't init, leaving...");
  }
  fields = list;
  return 0;
}

int GESubSec::assignOrExit(const int& sectionId, std::string&& bytes, const int& ver, const int& order,
                           const FieldList* list) {
  if (GESubSec::assign(sectionId, std::move(bytes), ver, order) != 0) {
    endProcess(name + "::assign: Can't init, leaving...");
  }
  fields = list;
  return 0;
}

namespace {

// A 2- or 4-byte signed integer field, as a value. The caller has checked
// that the field lies inside the bytes.
long long readInt(const std::string& src, int off, int width, bool swap) {
  if (width == 2) {
    std::int16_t v = 0;
    byteio::load(src, off, v, swap);
    return v;
  }
  std::int32_t v = 0;
  byteio::load(src, off, v, swap);
  return v;
}

// Writes `val` in `width` bytes: sign-extended to 4, or its low 16 bits in 2.
void writeInt(std::string& dst, int off, int width, bool swap, long long val) {
  if (width == 2)
    byteio::store(dst, off, static_cast<std::int16_t>(static_cast<std::uint16_t>(val & 0xFFFF)), swap);
  else
    byteio::store(dst, off, static_cast<std::int32_t>(val), swap);
}

}  // namespace

std::string GESubSec::retHdr(const int& target) const {
  if (buf.empty()) return {};
  if (target == UNSET || target == version || fields == nullptr) return buf;
  const std::string Q = name + "::retHdr: ";
  const auto N = lookup(sizes, target);
  if (!N) {
    std::cerr << Q << "No conversion info exists for version " << target << std::endl;
    return NOT_DEFINED;
  }
  std::string out(*N, '\0');
  const long long srcLen = static_cast<long long>(buf.size());
  const long long dstLen = static_cast<long long>(out.size());
  for (const FieldListEntry& e : *fields) {
    const FieldLoc S = e.loc(version);
    const FieldLoc D = e.loc(target);
    if (S.offset == UNSET || D.offset == UNSET) continue;
    const long long Ls = S.span();
    const long long Ld = D.span();
    if (S.offset < 0 || S.offset > srcLen) {
      std::cerr << Q << "Bad seekg at offset " << S.offset << std::endl;
      return NOT_DEFINED;
    }
    if (Ls < 0 || srcLen - S.offset < Ls) {
      std::cerr << Q << "Bad read of length " << Ls << " at offset " << S.offset << std::endl;
      return NOT_DEFINED;
    }
    if (D.offset < 0 || D.offset > dstLen) {
      std::cerr << Q << "Bad seekp at offset " << D.offset << std::endl;
      return NOT_DEFINED;
    }
    const long long n = std::max(0LL, std::min(Ls, Ld));
    if (dstLen - D.offset < n) {
      std::cerr << Q << "Bad write of length " << n << " at offset " << D.offset << std::endl;
      return NOT_DEFINED;
    }
    const bool byValue = e.kind == FieldListEntry::IntByValue && (Ls == 2 || Ls == 4) && (Ld == 2 || Ld == 4);
    if (byValue && Ls != Ld) {
      const long long v = readInt(buf, S.offset, static_cast<int>(Ls), byteOrder.swap == 1);
      writeInt(out, D.offset, static_cast<int>(Ld), byteOrder.swap == 1, v);
    } else {
      byteio::storeRaw(out, D.offset, buf.data() + S.offset, static_cast<std::size_t>(n));
    }
  }
  return out;
}

// ---- the byte chokepoint ----------------------------------------------------

bool GESubSec::inside(long long off, long long n) const { return byteio::inside(buf.size(), off, n); }

// ---- texts, records, pairs --------------------------------------------------

std::vector<float> GESubSec::readAt(const int& offset, const int& size) const { return readVector<float>(offset, size); }

std::string GESubSec::readstr(FieldLocFn f) const {
  const FieldLoc loc = f(version);
  if (loc.offset == UNSET || loc.size == UNSET || buf.empty() || !inside(loc.offset, 0)) return NOT_DEFINED;
  std::string out;
  if (!byteio::slice(buf, loc.offset, loc.size, out)) return NOT_DEFINED;
  return out;
}

int GESubSec::writestr(FieldLocFn f, const std::string& text) {
  const FieldLoc loc = f(version);
  if (loc.offset == UNSET || loc.size == UNSET || loc.size < 0 || buf.empty() || !inside(loc.offset, 0)) return UNSET;
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(loc.size));
  return byteio::storeRaw(buf, loc.offset, text.data(), n) ? 0 : UNSET;
}

namespace {
bool isCountedLoc(const FieldLoc& loc) {
  return loc.nvals == 3 && loc.offset != UNSET && loc.size != UNSET && loc.count != UNSET && loc.size >= 0 &&
         loc.count >= 0;
}
}  // namespace

std::vector<std::string> GESubSec::readstrs(FieldLocFn f) const {
  const std::vector<std::string> failed{NOT_DEFINED};
  const FieldLoc loc = f(version);
  if (!isCountedLoc(loc) || buf.empty() || !inside(loc.offset, 0)) return failed;
  std::vector<std::string> out;
  for (int i = 0; i < loc.count; ++i) {
    const long long off = loc.offset + static_cast<long long>(i) * loc.size;
    if (!byteio::slice(buf, off, loc.size, out.emplace_back())) return failed;
  }
  return out;
}

int GESubSec::writestrs(FieldLocFn f, const std::vector<std::string>& texts) {
  const FieldLoc loc = f(version);
  if (!isCountedLoc(loc) || buf.empty() || !inside(loc.offset, 0)) return UNSET;
  const std::size_t k = std::min(texts.size(), static_cast<std::size_t>(loc.count));
  // Check every slot first, so a refused write changes nothing.
  for (std::size_t i = 0; i < k; ++i) {
    const long long off = loc.offset + static_cast<long long>(i) * loc.size;
    if (!inside(off, static_cast<long long>(std::min(texts[i].size(), static_cast<std::size_t>(loc.size)))))
      return UNSET;
  }
  for (std::size_t i = 0; i < k; ++i) {
    const long long off = loc.offset + static_cast<long long>(i) * loc.size;
    const std::size_t m = std::min(texts[i].size(), static_cast<std::size_t>(loc.size));
    byteio::storeRaw(buf, off, texts[i].data(), m);
  }
  return 0;
}

std::vector<RdbHdrRecord> GESubSec::readrec(FieldLocFn f) const {
  const FieldLoc loc = f(version);
  constexpr int R = sizeof(RdbHdrRecord);
  if (loc.offset == UNSET || loc.size == UNSET || loc.size < 0 || loc.size % R != 0) return {};
  if (buf.empty() || !inside(loc.offset, loc.size)) return {};
  std::vector<RdbHdrRecord> out(loc.size / R);
  long long off = loc.offset;
  for (RdbHdrRecord& r : out) {
    byteio::loadRaw(buf, off, r.text128, sizeof r.text128);
    off += sizeof r.text128;
    byteio::loadRaw(buf, off, r.text32, sizeof r.text32);
    off += sizeof r.text32;
    for (auto& v : r.ints) {
      getValue(off, v);
      off += sizeof v;
    }
    for (auto& v : r.shorts) {
      getValue(off, v);
      off += sizeof v;
    }
  }
  return out;
}

int GESubSec::writerec(FieldLocFn f, const std::vector<RdbHdrRecord>& recs) {
  const FieldLoc loc = f(version);
  constexpr int R = sizeof(RdbHdrRecord);
  if (loc.offset == UNSET || loc.size == UNSET || loc.size < 0 || loc.size % R != 0) return UNSET;
  if (recs.size() != static_cast<std::size_t>(loc.size / R)) return UNSET;
  if (buf.empty() || !inside(loc.offset, loc.size)) return UNSET;
  long long off = loc.offset;
  for (const RdbHdrRecord& r : recs) {
    byteio::storeRaw(buf, off, r.text128, sizeof r.text128);
    off += sizeof r.text128;
    byteio::storeRaw(buf, off, r.text32, sizeof r.text32);
    off += sizeof r.text32;
    for (auto v : r.ints) {
      putValue(off, v);
      off += sizeof v;
    }
    for (auto v : r.shorts) {
      putValue(off, v);
      off += sizeof v;
    }
  }
  return 0;
}

Int32Pair GESubSec::readpair(FieldLocFn f) const {
  const FieldLoc loc = f(version);
  if (loc.offset == UNSET || loc.size != 8) return {0, 0};
  Int32Pair p;
  if (!getValue(loc.offset, p.first) || !getValue(static_cast<long long>(loc.offset) + 4, p.second)) return {0, 0};
  return p;
}

int GESubSec::writepair(FieldLocFn f, const Int32Pair& p) {
  const FieldLoc loc = f(version);
  if (loc.offset == UNSET || loc.size == UNSET) return UNSET;
  if (buf.empty() || !inside(loc.offset, 8)) return UNSET;
  putValue(loc.offset, p.first);
  putValue(static_cast<long long>(loc.offset) + 4, p.second);
  return 0;
}
