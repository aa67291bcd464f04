#include "AppTestSupport.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <map>
#include <string_view>


namespace apptest {

std::vector<std::string> listDir(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// The streams a run writes, captured in a folder of their own (so that the
// working folder holds only what the program made), and what is left to
// read once the run has ended.
struct Capture {
  dicomtest::TempDir dir;
  std::string outPath = dir.file("stdout");
  std::string errPath = dir.file("stderr");

  ToolRun result(int waitStatus, const std::string& workDir) const {
    ToolRun r;
    r.status = waitStatus != -1 && WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
    r.out = dicomtest::readFile(outPath);
    r.err = dicomtest::readFile(errPath);
    r.files = listDir(workDir);
    return r;
  }
};

// Starts `program` in `workDir` with the given descriptors as its standard
// streams (in < 0: this process's input), under the file-size limit (when
// not negative) and, for a program run, a time limit; the child's pid, or -1.
pid_t startChild(const std::string& program, std::vector<char*>& argv, std::vector<char*>& env, int in, int out,
                 int err, const std::string& workDir, long long fileSizeLimit, bool timeLimit) {
  // The child borrows this process's memory until it runs the program, so a
  // start costs no copy of the test process's address space (dear where
  // process start-up is slow); until then it only makes system calls.
  const pid_t pid = vfork();
  if (pid == 0) {
    if ((in >= 0 && dup2(in, 0) < 0) || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(workDir.c_str()) != 0)
      _exit(126);
    if (fileSizeLimit >= 0) {
      // The captured streams are open already; the limit applies to what
      // the program writes from here on.
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit lim{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
      if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(126);
    }
    if (timeLimit) alarm(120);  // no child outlives a hung test
    execve(program.c_str(), argv.data(), env.data());
    _exit(127);
  }
  return pid;
}

// The runner (pfile2img_runner), started at the first run that uses it and
// ended with this process; a runner that has gone is started again.
class Runner {
 public:
  ~Runner() { stop(); }

  // The wait status of one run, or -1 when the runner cannot make it.
  int run(const std::string& workDir, const Capture& c, const std::vector<std::string>& argv,
          const RunSettings& settings) {
    std::string request;
    for (const std::string& field :
         {workDir, c.outPath, c.errPath, std::to_string(settings.fileSizeLimit),
          std::string(settings.dictionaryPath ? "1" : "0"), std::to_string(argv.size())})
      request.append(field).push_back('\0');
    for (const std::string& a : argv) request.append(a).push_back('\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (fd_ < 0 && !start()) return -1;
      std::string reply;
      if (sendAll(request) && receiveLine(reply)) return std::stoi(reply);
      stop();
    }
    return -1;
  }

 private:
  bool start() {
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return false;
    std::string program = PFILE2IMG_RUNNER_PATH;
    std::vector<char*> argv{program.data(), nullptr};
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
    env.push_back(nullptr);
    // The runner's own stderr stays this process's: a runner that fails
    // says so there.
    pid_ = startChild(program, argv, env, sv[1], sv[1], 2, "/", -1, false);
    ::close(sv[1]);
    if (pid_ < 0) {
      ::close(sv[0]);
      return false;
    }
    fd_ = sv[0];
    return true;
  }

  void stop() {
    if (fd_ >= 0) ::close(fd_);  // the runner ends at the end of its input
    fd_ = -1;
    if (pid_ > 0)
      while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
      }
    pid_ = -1;
  }

  bool sendAll(const std::string& bytes) const {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  bool receiveLine(std::string& line) const {
    char c;
    for (;;) {
      const ssize_t n = ::recv(fd_, &c, 1, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      if (c == '\n') return !line.empty();
      line.push_back(c);
    }
  }

  int fd_ = -1;
  pid_t pid_ = -1;
};

}  // namespace

ToolRun runProgram(const std::string& program, const std::string& name, const std::vector<std::string>& args,
                   const std::string& workDir, const RunSettings& settings) {
  const Capture c;
  std::vector<std::string> argvText{name};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The environment, without DCMDICTPATH unless the run keeps it.
  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e)
    if (settings.dictionaryPath || std::string_view(*e).substr(0, 12) != "DCMDICTPATH=") env.push_back(*e);
  env.push_back(nullptr);

  const int out = open(c.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int err = open(c.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  pid_t pid = -1;
  if (out >= 0 && err >= 0) pid = startChild(program, argv, env, -1, out, err, workDir, settings.fileSizeLimit, true);
  if (out >= 0) close(out);
  if (err >= 0) close(err);
  int status = -1;
  if (pid > 0)
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  return c.result(pid > 0 ? status : -1, workDir);
}

ToolRun runPfile2img(const std::vector<std::string>& args, const std::string& workDir,
                     const RunSettings& settings) {
  if (settings.executable) return runProgram(PFILE2IMG_PATH, "pfile2img", args, workDir, settings);
  static Runner runner;
  const Capture c;
  std::vector<std::string> argv{"pfile2img"};
  argv.insert(argv.end(), args.begin(), args.end());
  return c.result(runner.run(workDir, c, argv, settings), workDir);
}

std::vector<SampleId> allSamples() {
  std::vector<SampleId> out;
  for (int v : sample::rawVersions())
    for (int order : {0, 1}) out.push_back({v, order});
  return out;
}

std::string sampleName(const SampleId& s) {
  return "v" + std::to_string(s.version) + "_" + formats::orderName(s.order);
}

const std::string& pfileOf(const SampleId& s) {
  static std::map<std::pair<int, int>, std::string> made;
  std::string& bytes = made[{s.version, s.order}];
  if (bytes.empty()) bytes = sample::pfileBytes(s.version, s.order, kN);
  return bytes;
}

int embeddedImageVersion(const SampleId& s) { return formats::raw(s.version).img; }

std::string defaultOutput(const SampleId& s) {
  const int img = embeddedImageVersion(s);
  return img == 1 ? "img.5x" : img == 3 ? "img.lx" : "img.dcm";
}

Workspace::Workspace(const SampleId& s) {
  put(kPfile, pfileOf(s));
  put(kImage, sample::greyBytes(kN, s.order));
}

std::vector<std::string> plus(std::vector<std::string> names, const std::vector<std::string>& more) {
  names.insert(names.end(), more.begin(), more.end());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace apptest
