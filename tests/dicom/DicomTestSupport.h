// Helpers shared by the DICOM tests: temporary directories, external tools,
// and small DICOM files built in the tests themselves.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcxfer.h>

namespace dicomtest {

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// A fresh directory, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct CommandResult {
  int status = -1;     // exit status, or -1 when the command did not exit normally
  std::string output;  // stdout and stderr together
};

// Runs a shell command under `timeout`, capturing its output.
CommandResult run(const std::string& command, int timeoutSeconds = 60);
std::string shellQuote(const std::string& text);
// `text` as a regular expression matching exactly that text.
std::string regexQuote(const std::string& text);

enum class ImageKind {
  Mr16,  // MR image, 16-bit signed greyscale samples
  Rgb8,  // secondary capture, 8-bit RGB triplets
};

struct FixtureShape {
  E_TransferSyntax xfer = EXS_LittleEndianExplicit;
  bool part10 = true;  // false: a bare data set without meta information
  ImageKind kind = ImageKind::Mr16;
  uint16_t rows = 2;
  uint16_t columns = 3;
  bool withPixels = true;
  std::vector<uint16_t> samples;  // Mr16 pixel values (defaults to a ramp)
  std::string bytes8;             // Rgb8 pixel bytes (defaults to a ramp)
  bool emptyPixelData = false;    // a pixel-data element without value
  bool encapsulated = false;      // JPEG-encapsulated pixel data (Part 10 only)
  bool encapsulatedIcon = false;  // an icon image sequence holding encapsulated pixels
};

// Builds a DICOM file (or bare data set) with DCMTK and returns its bytes.
// The data set carries the attributes of its IOD, a sequence of undefined
// length and, unless asked otherwise, native pixel data.
std::string makeDicom(const FixtureShape& shape);

// An explicit VR little endian Part 10 file assembled byte by byte, without
// the toolkit: meta information, SOP class and instance, rows, columns,
// bits allocated 16, and pixel data (OW) holding `pixelBytes`.
std::string handMadeFile(const std::string& pixelBytes);

// What independent readers see in a file.
struct PixelView {
  bool ok = false;
  std::string transferSyntax;  // UID of the data set's transfer syntax
  int bitsAllocated = 0;
  std::string vr;              // VR of the pixel data
  std::string pixelBytes;      // the stored value, as in the file
  std::vector<uint16_t> samples;  // 16-bit values (empty for 8-bit data)
  std::string log;
};
// pydicom's reading of a file.
PixelView readWithPydicom(const std::string& path);
// pydicom's readings of the files, in their order, from one run of it.
std::vector<PixelView> readWithPydicom(const std::vector<std::string>& paths);
// dcmdump's reading of the 16-bit pixel values of a file.
PixelView readWithDcmdump(const std::string& path);
// dcmdump's readings of the files, in their order, from one run of it.
std::vector<PixelView> readWithDcmdump(const std::vector<std::string>& paths);

// dcmdump's dump (+L: long values in full) of each file, in their order,
// from one run of the tool: the status is 0 when it dumped the file without
// reporting an error, 1 when it reported one, and -1 for every file when the
// run itself did not end normally.
std::vector<CommandResult> dumpEach(const std::vector<std::string>& paths);
// The reading of the 16-bit pixel values in one of those dumps.
PixelView pixelViewOfDump(const CommandResult& dump);

// Values of the 16-bit pixel data read back through DCMTK.
std::vector<uint16_t> samplesViaToolkit(const std::string& bytes);

std::string bytesOf(const std::vector<uint16_t>& samples, bool bigEndian);
std::string floatBytes(const std::vector<float>& values, bool reversed);

// ---- network peers, on the loopback interface only

// A TCP port that nothing listens on at the moment of asking.
int freePort();
// Whether some process listens on the TCP port (read from /proc/net).
bool portListening(int port);
// Number of open file descriptors of this process.
int openFdCount();

// Ends the process with SIGALRM when an operation takes longer than the
// given time, so that no test waits for ever.
class Watchdog {
 public:
  explicit Watchdog(unsigned seconds);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
};

// A peer program started on a free port and stopped, by its process id,
// when the object goes. The program's own lifetime is bounded as well (it
// inherits an alarm), so it cannot outlive a test that crashed.
class PeerProcess {
 public:
  // `argsForPort` gives the program and its arguments for a port. The
  // constructor tries a few free ports until the program listens (waiting
  // at most a few seconds for each).
  explicit PeerProcess(const std::function<std::vector<std::string>(int port)>& argsForPort);
  ~PeerProcess();
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  bool running() const { return pid_ > 0; }
  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  std::string log() const;

 private:
  bool start(const std::vector<std::string>& args);
  void stop();

  pid_t pid_ = -1;
  int port_ = -1;
  TempDir logDir_;
};

// Waits (at most `seconds`) until `path` exists; returns whether it does.
bool waitForFile(const std::string& path, unsigned seconds);

}  // namespace dicomtest
