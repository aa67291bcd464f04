#include "HdrSource.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "ByteAccess.h"

namespace {
// The most a file is read by in one step.
constexpr std::size_t kStep = std::size_t{1} << 20;
// Words within this many bytes of a file's start come from one read of them
// all: identification looks at several there.
constexpr std::size_t kNearStart = 4096;
}  // namespace

HdrSource::HdrSource(const std::string& nameOrBytes) : arg_(nameOrBytes) {
  if (!nameOrBytes.empty() && nameOrBytes.find('\0') == std::string::npos) {
    // Unbuffered: reads go straight into the cache or the caller's buffer,
    // and a word far into the file costs a read of the word alone.
    file_.rdbuf()->pubsetbuf(nullptr, 0);
    file_.open(nameOrBytes, std::ios::binary);
  }
  isFile_ = file_.is_open();
}

long long HdrSource::length() {
  if (!isFile_) return static_cast<long long>(arg_.size());
  if (length_ == -2) {
    file_.clear();
    file_.seekg(0, std::ios::end);
    const std::streamoff end = file_ ? static_cast<std::streamoff>(file_.tellg()) : -1;
    length_ = end < 0 ? -1 : static_cast<long long>(end);
    file_.clear();
  }
  return length_;
}

std::string_view HdrSource::head(std::size_t n) {
  if (!isFile_) return std::string_view(arg_).substr(0, n);
  // Only the bytes not read yet are read, from where the last read ended, in
  // steps: a length the file claims (a directory claims any) is never
  // allocated before its bytes have arrived.
  while (cache_.size() < n && !failed_) {
    const std::size_t have = cache_.size();
    const std::size_t want = std::min(n - have, kStep);
    cache_.resize(have + want);
    file_.clear();
    file_.seekg(static_cast<std::streamoff>(have), std::ios::beg);
    file_.read(cache_.data() + have, static_cast<std::streamsize>(want));
    const std::size_t got = file_ ? want : static_cast<std::size_t>(std::max<std::streamsize>(file_.gcount(), 0));
    cache_.resize(have + got);
    if (got < want) failed_ = true;
  }
  return std::string_view(cache_).substr(0, n);
}

std::size_t HdrSource::read(long long off, char* out, std::size_t n) {
  if (off < 0) return 0;
  const std::size_t end = static_cast<std::size_t>(off) + n;
  if (isFile_ && end <= kNearStart && cache_.size() < kNearStart) head(kNearStart);
  if (isFile_ && end > cache_.size()) {
    // Past what has been read so far: only these bytes are read, straight
    // into out, so that a few words far into a file cost no copy of all
    // that lies before them.
    file_.clear();
    if (!file_.seekg(static_cast<std::streamoff>(off), std::ios::beg)) return 0;
    file_.read(out, static_cast<std::streamsize>(n));
    const std::streamsize got = file_.gcount();
    file_.clear();
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  }
  const std::string_view h = head(static_cast<std::size_t>(off) + n);
  if (static_cast<long long>(h.size()) <= off) return 0;
  const std::size_t m = std::min(n, h.size() - static_cast<std::size_t>(off));
  byteio::loadRaw(h, off, out, m);
  return m;
}

bool HdrSource::take(std::size_t n, std::string& out) {
  out.clear();
  if (isFile_ && cache_.capacity() < n && n - cache_.size() <= kStep) {
    // Room for exactly the n bytes, which are then handed over: a string
    // that grows by itself would double its capacity. (No more than one
    // step of reading would allocate anyway.)
    std::string exact;
    exact.reserve(n);
    exact.append(cache_);
    cache_.swap(exact);
  }
  const std::string_view h = head(n);
  if (h.size() < n) return false;
  if (isFile_ && cache_.size() == n) {
    // The bytes read are handed over whole instead of copied; a later
    // request reads the file again.
    out = std::move(cache_);
    cache_.clear();
    failed_ = false;
    return true;
  }
  out.assign(h);
  return true;
}

bool HdrSource::takeAll(std::string& out) {
  out.clear();
  if (!isFile_) {
    out = arg_;
    return true;
  }
  const long long len = length();
  if (len < 0) return false;
  // A file that ends before its claimed length (or cannot be read at all)
  // is not read whole.
  return take(static_cast<std::size_t>(len), out);
}
