#include "WholeHeader.h"

#include <iostream>

#include "EndProcess.h"
#include "GEftype.h"
#include "HdrSource.h"
#include "HdrTables.h"

namespace wholehdr {

std::optional<std::vector<int>> identify(HdrSource& src, int kind, const char* prefix) {
  const bool raw = kind == FILE_KIND_RAW;
  std::vector<int> ft = GEftype(src, 0);
  if (ft[FT_KIND] != kind) {
    if (raw)
      std::cerr << prefix << "string " << src.argument() << " is not recognized as a raw file!" << std::endl;
    else
      std::cerr << prefix << "string initializer is not recognized as an " << "image file!" << std::endl;
    return std::nullopt;
  }
  const int ver = ft[FT_VERSION];
  const auto found = lookup(VerFile(), ver);
  if (!found) {
    std::cerr << prefix << "Version of " << ver << " does not exist in " << "VerFile" << std::endl;
    return std::nullopt;
  }
  if (*found != kind) {
    std::cerr << prefix << "Version of " << ver << " is not associated "
              << (raw ? "with a raw file" : "with an image file") << std::endl;
    return std::nullopt;
  }
  return ft;
}

bool take(HdrSource& src, long long n, const char* prefix, std::string& out) {
  out.clear();
  if (!src.isFile()) return src.takeAll(out);
  // The size comes from the header itself and is not trusted: what the file
  // cannot hold is refused before any buffer is made for it.
  const long long len = src.length();
  if (len < 0) {
    std::cerr << prefix << "Can't seek on file" << std::endl;
    return false;
  }
  if (n < 0 || n > len || !src.take(static_cast<std::size_t>(n), out)) {
    std::cerr << prefix << "Can't read from " << src.argument() << std::endl;
    return false;
  }
  return true;
}

std::string initFailureLine(const char* who) { return std::string(who) + ": Can't init, leaving..."; }

void exitUnlessLoaded(int status, const char* who) {
  if (status != 0) endProcess(initFailureLine(who));
}

}  // namespace wholehdr
