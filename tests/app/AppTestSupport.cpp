#include "AppTestSupport.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

ToolRun runProgram(const std::string& program, const std::string& name, const std::vector<std::string>& args,
                   const std::string& workDir, const RunSettings& settings) {
  // The captured streams go to a folder of their own, so that the working
  // folder holds only what the program made.
  dicomtest::TempDir capture;
  const std::string outPath = capture.file("stdout");
  const std::string errPath = capture.file("stderr");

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

  ToolRun result;
  // The child borrows this process's memory until it runs the program, so a
  // start costs no copy of the test process's address space (dear where
  // process start-up is slow); until then it only makes system calls.
  const pid_t pid = vfork();
  if (pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(workDir.c_str()) != 0) _exit(126);
    close(out);
    close(err);
    if (settings.fileSizeLimit >= 0) {
      // The captured streams are open already; the limit applies to what
      // the program writes from here on.
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit lim{static_cast<rlim_t>(settings.fileSizeLimit), static_cast<rlim_t>(settings.fileSizeLimit)};
      if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(126);
    }
    alarm(120);  // no child outlives a hung test
    execve(program.c_str(), argv.data(), env.data());
    _exit(127);
  }
  if (pid < 0) return result;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = dicomtest::readFile(outPath);
  result.err = dicomtest::readFile(errPath);
  result.files = listDir(workDir);
  return result;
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
