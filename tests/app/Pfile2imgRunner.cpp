// pfile2img_runner: runs pfile2img's main in a fresh child process per
// request, for the driver's tests. Starting the program anew costs far more
// than the run itself (loading and binding the toolkit's libraries, and the
// first touch of their pages); a child forked from this process, which has
// done all that once and nothing else, starts the run from the same state
// as a started program's main: no dictionary loaded, no run made.
//
// Requests arrive on standard input, answers leave on standard output, both
// a socket of the test process. A request is NUL-terminated fields:
//   working folder, standard-output file, standard-error file,
//   file-size limit (bytes; negative: none), "1" to keep DCMDICTPATH,
//   argument count, the arguments (argv[0] first).
// The answer is the child's wait status in decimal and a newline. The runner
// ends at the end of its input.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "Pfile2img.h"

#if defined(__SANITIZE_ADDRESS__)
#define PF_RUNNER_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PF_RUNNER_SANITIZED 1
#endif
#endif
#ifndef PF_RUNNER_SANITIZED
#define PF_RUNNER_SANITIZED 0
#endif

namespace {

// Fields from standard input, read with read(2): no stream buffer of this
// process's is copied into a child's (which never reads its input).
class Fields {
 public:
  bool next(std::string& field) {
    field.clear();
    for (;;) {
      if (pos_ == end_) {
        const ssize_t n = ::read(0, buf_, sizeof buf_);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        pos_ = 0;
        end_ = static_cast<std::size_t>(n);
      }
      const char c = buf_[pos_++];
      if (c == '\0') return true;
      field.push_back(c);
    }
  }

 private:
  char buf_[4096];
  std::size_t pos_ = 0, end_ = 0;
};

struct Request {
  std::string workDir, outPath, errPath;
  long long fileSizeLimit = -1;
  bool keepDictionaryPath = false;
  std::vector<std::string> args;
};

bool readRequest(Fields& in, Request& r) {
  std::string limit, keep, count;
  if (!in.next(r.workDir) || !in.next(r.outPath) || !in.next(r.errPath) || !in.next(limit) || !in.next(keep) ||
      !in.next(count))
    return false;
  r.fileSizeLimit = std::stoll(limit);
  r.keepDictionaryPath = keep == "1";
  r.args.assign(static_cast<std::size_t>(std::stoul(count)), std::string());
  for (std::string& a : r.args)
    if (!in.next(a)) return false;
  return true;
}

// In the child: the same set-up as the test's own start of the program,
// then the program's main, and the process ends as the program's does.
[[noreturn]] void runChild(Request& r) {
  const int in = ::open("/dev/null", O_RDONLY);
  const int out = ::open(r.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err = ::open(r.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
      ::chdir(r.workDir.c_str()) != 0)
    ::_exit(126);
  ::close(in);
  ::close(out);
  ::close(err);
  if (!r.keepDictionaryPath) ::unsetenv("DCMDICTPATH");
  if (r.fileSizeLimit >= 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit lim{static_cast<rlim_t>(r.fileSizeLimit), static_cast<rlim_t>(r.fileSizeLimit)};
    if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) ::_exit(126);
  }
  ::alarm(120);  // no child outlives a hung test
  std::vector<char*> argv;
  for (std::string& a : r.args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int status = pfile2imgMain(static_cast<int>(r.args.size()), argv.data());
#if PF_RUNNER_SANITIZED
  // The program's own end: exit handlers, static destructors and, here, the
  // leak check.
  std::exit(status);
#else
  // The streams flushed as the program's end flushes them, without running
  // the static destructors: in a forked child each page they write is first
  // copied from the runner's, which costs more than the rest of the run's
  // end. (The sanitizer build and the runs of the built program still run
  // them.)
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  ::_exit(status);
#endif
}

bool answer(int status) {
  const std::string text = std::to_string(status) + "\n";
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(1, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

int main() {
  Fields in;
  Request r;
  while (readRequest(in, r)) {
    const pid_t pid = ::fork();
    if (pid == 0) runChild(r);
    int status = -1;
    if (pid > 0)
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    if (!answer(pid > 0 ? status : -1)) return 1;
  }
  return 0;
}
