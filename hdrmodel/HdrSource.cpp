#include "HdrSource.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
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
  // Unbuffered, by position: reads go straight into the cache or the
  // caller's buffer, and a word far into the file costs one read of the
  // word alone.
  if (!nameOrBytes.empty() && nameOrBytes.find('\0') == std::string::npos)
    fd_ = ::open(nameOrBytes.c_str(), O_RDONLY | O_CLOEXEC);
  isFile_ = fd_ >= 0;
}

HdrSource::~HdrSource() {
  if (fd_ >= 0) ::close(fd_);
}

long long HdrSource::length() {
  if (!isFile_) return static_cast<long long>(arg_.size());
  if (length_ == -2) {
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    length_ = end < 0 ? -1 : static_cast<long long>(end);
  }
  return length_;
}

std::size_t HdrSource::readAt(long long off, char* out, std::size_t n) const {
  std::size_t got = 0;
  if (off < 0 || static_cast<unsigned long long>(off) > static_cast<unsigned long long>(LLONG_MAX) - n) return 0;
  while (got < n) {
    const ssize_t r = ::pread(fd_, out + got, n - got, static_cast<off_t>(off) + static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  return got;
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
    const std::size_t got = readAt(static_cast<long long>(have), cache_.data() + have, want);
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
    return readAt(off, out, n);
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
