// What the driver's tests share: running a built program of this project as
// a child process in a given folder (standard output and error captured
// apart, the folder listed afterwards), and the sample P-files and fresh
// working folders the runs use.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "DicomTestSupport.h"
#include "SampleWriter.h"

namespace apptest {

struct ToolRun {
  int status = -1;                 // exit status; -1 when the child did not exit normally
  std::string out;                 // standard output
  std::string err;                 // standard error
  std::vector<std::string> files;  // names in the working folder afterwards, sorted
};

struct RunSettings {
  // Largest file the child may write (bytes; a longer write fails with
  // EFBIG instead of ending the child); negative: no limit.
  long long fileSizeLimit = -1;
  // Whether the child sees this process's DCMDICTPATH (the full standard
  // and GE private dictionaries). By default it runs without one, as a
  // user's program does: on the entries built into it.
  bool dictionaryPath = false;
  // Whether runPfile2img starts the built program itself. Otherwise the
  // program's main runs in a fresh child of pfile2img_runner, forked for the
  // run: the same code from the same state, without the start of a program
  // (which costs far more here than most runs do).
  bool executable = false;
};

// Runs `program` with argv[0] = `name` and `args` in `workDir`.
ToolRun runProgram(const std::string& program, const std::string& name, const std::vector<std::string>& args,
                   const std::string& workDir, const RunSettings& settings = {});

// pfile2img, invoked as "pfile2img": the built program, or its main in a
// child of the runner (RunSettings::executable).
ToolRun runPfile2img(const std::vector<std::string>& args, const std::string& workDir,
                     const RunSettings& settings = {});

// Names in a folder, sorted.
std::vector<std::string> listDir(const std::string& dir);

// ---- samples and working folders

// The in-plane size of every sample.
inline constexpr int kN = 16;
inline const char kPfile[] = "P00000.7";
inline const char kImage[] = "image.raw";

// One sample P-file: a raw version code and a byte order.
struct SampleId {
  int version = 28;
  int order = 1;
};
// Every raw version in both byte orders.
std::vector<SampleId> allSamples();
// "v28_little", for test names.
std::string sampleName(const SampleId& s);
// How GoogleTest prints a sample.
inline void PrintTo(const SampleId& s, std::ostream* os) { *os << sampleName(s); }
// The P-file's bytes (made once per sample).
const std::string& pfileOf(const SampleId& s);
// The image version the raw version embeds.
int embeddedImageVersion(const SampleId& s);
// The default output name for the sample: img.5x, img.lx or img.dcm.
std::string defaultOutput(const SampleId& s);

// A fresh folder holding the sample's P-file and its greyscale image data
// (in the P-file's byte order), removed with everything in it at the end.
class Workspace {
 public:
  explicit Workspace(const SampleId& s);
  const std::string& path() const { return dir_.path(); }
  std::string file(const std::string& name) const { return dir_.file(name); }
  void put(const std::string& name, const std::string& bytes) const { dicomtest::writeFile(file(name), bytes); }
  std::string read(const std::string& name) const { return dicomtest::readFile(file(name)); }
  std::vector<std::string> names() const { return listDir(path()); }
  ToolRun run(const std::vector<std::string>& args, const RunSettings& settings = {}) const {
    return runPfile2img(args, path(), settings);
  }

 private:
  dicomtest::TempDir dir_;
};

// `names` with `more` added, sorted.
std::vector<std::string> plus(std::vector<std::string> names, const std::vector<std::string>& more);

}  // namespace apptest
