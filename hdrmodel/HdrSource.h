// The argument of every header reader: a file name, or the header bytes
// themselves. An argument holding a NUL byte is always bytes; otherwise a
// name that opens is a file, and anything else is bytes. A file is opened
// once and read only where a reader asks: `head` keeps the bytes from the
// start that it has read (until `take` hands them over), `read` beyond them
// reads just the bytes asked for.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class HdrSource {
 public:
  // The source refers to the argument, which must outlive it.
  explicit HdrSource(const std::string& nameOrBytes);
  explicit HdrSource(std::string&&) = delete;
  HdrSource(const HdrSource&) = delete;
  HdrSource& operator=(const HdrSource&) = delete;
  ~HdrSource();

  bool isFile() const { return isFile_; }
  // The argument as given (the name, or the bytes).
  const std::string& argument() const { return arg_; }

  // The length of the file or of the bytes; -1 when a file's length cannot
  // be told.
  long long length();

  // The first n bytes, or all there are when the input is shorter.
  std::string_view head(std::size_t n);

  // Copies what there is of bytes [off, off + n) to out (out keeps its own
  // bytes where the input ends); the number of bytes copied.
  std::size_t read(long long off, char* out, std::size_t n);

  // Exactly the first n bytes into out; false (out empty) when the input
  // holds fewer. When they are all a file's bytes read so far, they are
  // moved, not copied.
  bool take(std::size_t n, std::string& out);

  // The whole input into out; false (out empty) when a file cannot be read.
  bool takeAll(std::string& out);

 private:
  // Up to n bytes at off straight from the file, in as many reads as it
  // takes; the number read (0 at the end, or when the file cannot be read
  // there).
  std::size_t readAt(long long off, char* out, std::size_t n) const;

  const std::string& arg_;
  int fd_ = -1;
  bool isFile_ = false;
  bool failed_ = false;
  long long length_ = -2;  // -2: not yet asked
  std::string cache_;      // the file's bytes read so far, from its start
};
