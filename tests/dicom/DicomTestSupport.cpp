#include "DicomTestSupport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <dcmtk/dcmdata/dctk.h>
#include <dcmtk/dcmdata/dcistrmb.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>

namespace dicomtest {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pf_dicom_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string shellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

CommandResult run(const std::string& command, int timeoutSeconds) {
  const std::string full = "timeout -k 5 " + std::to_string(timeoutSeconds) + " sh -c " + shellQuote(command) + " 2>&1";
  CommandResult result;
  FILE* pipe = popen(full.c_str(), "r");
  if (pipe == nullptr) return result;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) result.output.append(buf, n);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string regexQuote(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::strchr(".[]{}()\\*+?^$|", c) != nullptr) out += '\\';
    out += c;
  }
  return out;
}

namespace {

std::string newUid() {
  char uid[65];
  return dcmGenerateUniqueIdentifier(uid);
}

void put(DcmItem* item, const DcmTagKey& key, const char* value) {
  const OFCondition status = item->putAndInsertString(key, value);
  if (status.bad()) throw std::runtime_error(std::string("fixture put failed: ") + status.text());
}

void put16(DcmItem* item, const DcmTagKey& key, Uint16 value) {
  const OFCondition status = item->putAndInsertUint16(key, value);
  if (status.bad()) throw std::runtime_error(std::string("fixture put failed: ") + status.text());
}

DcmPixelData* encapsulatedPixels(const DcmTagKey& key) {
  auto* pixels = new DcmPixelData(key);
  auto* fragments = new DcmPixelSequence(DCM_PixelSequenceTag);
  fragments->insert(new DcmPixelItem(DCM_PixelItemTag));  // empty offset table
  auto* frame = new DcmPixelItem(DCM_PixelItemTag);
  const Uint8 jpeg[4] = {0xFF, 0xD8, 0xFF, 0xD9};
  frame->putUint8Array(jpeg, 4);
  fragments->insert(frame);
  pixels->putOriginalRepresentation(EXS_JPEGProcess1, nullptr, fragments);
  return pixels;
}

void fillDataSet(DcmDataset* ds, const FixtureShape& shape) {
  const bool mr = shape.kind == ImageKind::Mr16;
  const unsigned count = static_cast<unsigned>(shape.rows) * shape.columns;

  put(ds, DCM_SpecificCharacterSet, "ISO_IR 100");
  put(ds, DCM_ImageType, mr ? "ORIGINAL\\PRIMARY\\OTHER" : "DERIVED\\SECONDARY");
  put(ds, DCM_SOPClassUID, mr ? UID_MRImageStorage : UID_SecondaryCaptureImageStorage);
  put(ds, DCM_SOPInstanceUID, newUid().c_str());
  put(ds, DCM_StudyDate, "20240101");
  put(ds, DCM_StudyTime, "120000");
  put(ds, DCM_AccessionNumber, "");
  put(ds, DCM_Modality, mr ? "MR" : "OT");
  if (!mr) put(ds, DCM_ConversionType, "WSD");
  put(ds, DCM_Manufacturer, "");
  put(ds, DCM_ReferringPhysicianName, "");
  put(ds, DCM_PatientName, "Fixture^Test");
  put(ds, DCM_PatientID, "PF0001");
  put(ds, DCM_PatientBirthDate, "");
  put(ds, DCM_PatientSex, "O");
  put(ds, DCM_StudyInstanceUID, newUid().c_str());
  put(ds, DCM_SeriesInstanceUID, newUid().c_str());
  put(ds, DCM_StudyID, "1");
  put(ds, DCM_SeriesNumber, "1");
  put(ds, DCM_InstanceNumber, "1");
  put(ds, DCM_PatientOrientation, "");
  put(ds, DCM_Laterality, "");

  // A sequence, written with undefined lengths by the fixture.
  DcmItem* ref = nullptr;
  if (ds->findOrCreateSequenceItem(DCM_ReferencedImageSequence, ref, 0).bad() || ref == nullptr)
    throw std::runtime_error("fixture sequence failed");
  put(ref, DCM_ReferencedSOPClassUID, UID_MRImageStorage);
  put(ref, DCM_ReferencedSOPInstanceUID, newUid().c_str());

  if (mr) {
    put(ds, DCM_PatientPosition, "HFS");
    put(ds, DCM_ScanningSequence, "SE");
    put(ds, DCM_SequenceVariant, "NONE");
    put(ds, DCM_ScanOptions, "");
    put(ds, DCM_MRAcquisitionType, "2D");
    put(ds, DCM_SliceThickness, "5");
    put(ds, DCM_RepetitionTime, "500");
    put(ds, DCM_EchoTime, "20");
    put(ds, DCM_EchoTrainLength, "1");
    put(ds, DCM_ImagePositionPatient, "0\\0\\0");
    put(ds, DCM_ImageOrientationPatient, "1\\0\\0\\0\\1\\0");
    put(ds, DCM_FrameOfReferenceUID, newUid().c_str());
    put(ds, DCM_PositionReferenceIndicator, "");
    put(ds, DCM_PixelSpacing, "1\\1");
  }

  put16(ds, DCM_SamplesPerPixel, mr ? 1 : 3);
  put(ds, DCM_PhotometricInterpretation, mr ? "MONOCHROME2" : "RGB");
  if (!mr) put16(ds, DCM_PlanarConfiguration, 0);
  put16(ds, DCM_Rows, shape.rows);
  put16(ds, DCM_Columns, shape.columns);
  put16(ds, DCM_BitsAllocated, mr ? 16 : 8);
  put16(ds, DCM_BitsStored, mr ? 16 : 8);
  put16(ds, DCM_HighBit, mr ? 15 : 7);
  put16(ds, DCM_PixelRepresentation, mr ? 1 : 0);

  if (shape.encapsulatedIcon) {
    DcmItem* icon = nullptr;
    if (ds->findOrCreateSequenceItem(DCM_IconImageSequence, icon, 0).bad() || icon == nullptr)
      throw std::runtime_error("fixture icon failed");
    put16(icon, DCM_SamplesPerPixel, 1);
    put(icon, DCM_PhotometricInterpretation, "MONOCHROME2");
    put16(icon, DCM_Rows, 1);
    put16(icon, DCM_Columns, 1);
    put16(icon, DCM_BitsAllocated, 8);
    put16(icon, DCM_BitsStored, 8);
    put16(icon, DCM_HighBit, 7);
    put16(icon, DCM_PixelRepresentation, 0);
    icon->insert(encapsulatedPixels(DCM_PixelData));
  }

  if (shape.encapsulated) {
    ds->insert(encapsulatedPixels(DCM_PixelData));
  } else if (shape.emptyPixelData) {
    if (ds->insert(new DcmPixelData(DCM_PixelData)).bad()) throw std::runtime_error("fixture empty pixels failed");
  } else if (shape.withPixels) {
    OFCondition status;
    if (mr) {
      std::vector<Uint16> samples(shape.samples.begin(), shape.samples.end());
      if (samples.empty()) {
        samples.resize(count);
        for (unsigned i = 0; i < count; ++i) samples[i] = static_cast<Uint16>(i * 257 + 1);
      }
      status = ds->putAndInsertUint16Array(DCM_PixelData, samples.data(), static_cast<unsigned long>(samples.size()));
    } else {
      std::string bytes = shape.bytes8;
      if (bytes.empty()) {
        bytes.resize(count * 3u);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 3);
      }
      status = ds->putAndInsertUint8Array(DCM_PixelData, reinterpret_cast<const Uint8*>(bytes.data()),
                                          static_cast<unsigned long>(bytes.size()));
    }
    if (status.bad()) throw std::runtime_error(std::string("fixture pixels failed: ") + status.text());
  }
}

std::string le16(uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

std::string le32(uint32_t v) { return le16(static_cast<uint16_t>(v & 0xFFFF)) + le16(static_cast<uint16_t>(v >> 16)); }

std::string shortElement(uint16_t group, uint16_t element, const char* vr, std::string value) {
  if (value.size() % 2 != 0) value.push_back('\0');
  return le16(group) + le16(element) + vr + le16(static_cast<uint16_t>(value.size())) + value;
}

std::string longElement(uint16_t group, uint16_t element, const char* vr, std::string value) {
  if (value.size() % 2 != 0) value.push_back('\0');
  return le16(group) + le16(element) + vr + std::string(2, '\0') + le32(static_cast<uint32_t>(value.size())) + value;
}

}  // namespace

std::string makeDicom(const FixtureShape& shape) {
  TempDir dir;
  const std::string path = dir.file("fixture.dcm");
  DcmFileFormat file;
  fillDataSet(file.getDataset(), shape);
  const E_TransferSyntax xfer = (shape.encapsulated || shape.encapsulatedIcon) ? EXS_JPEGProcess1 : shape.xfer;
  OFCondition status;
  if (shape.part10)
    status = file.saveFile(path.c_str(), xfer, EET_UndefinedLength);
  else
    status = file.getDataset()->saveFile(path.c_str(), xfer, EET_UndefinedLength);
  if (status.bad()) throw std::runtime_error(std::string("fixture save failed: ") + status.text());
  return readFile(path);
}

std::string handMadeFile(const std::string& pixelBytes) {
  const std::string meta = longElement(0x0002, 0x0001, "OB", std::string("\0\1", 2)) +
                           shortElement(0x0002, 0x0002, "UI", "1.2.840.10008.5.1.4.1.1.4") +
                           shortElement(0x0002, 0x0003, "UI", "1.2.3.4.5") +
                           shortElement(0x0002, 0x0010, "UI", "1.2.840.10008.1.2.1");
  return std::string(128, '\0') + "DICM" + shortElement(0x0002, 0x0000, "UL", le32(static_cast<uint32_t>(meta.size()))) +
         meta + shortElement(0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.4") +
         shortElement(0x0008, 0x0018, "UI", "1.2.3.4.5") + shortElement(0x0028, 0x0010, "US", le16(1)) +
         shortElement(0x0028, 0x0011, "US", le16(static_cast<uint16_t>(pixelBytes.size() / 2))) +
         shortElement(0x0028, 0x0100, "US", le16(16)) + longElement(0x7FE0, 0x0010, "OW", pixelBytes);
}

namespace {

std::string unhex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

std::string lineValue(const std::string& text, const std::string& key) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key + " ", 0) == 0) return line.substr(key.size() + 1);
  }
  return "";
}

// The lines of `text` from each line beginning with `mark` to the next such
// line (the mark's line included); an empty list when their number is not
// `count`.
std::vector<std::string> sections(const std::string& text, const std::string& mark, std::size_t count) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t next = text.find('\n', pos);
    const std::size_t end = next == std::string::npos ? text.size() : next + 1;
    if (text.compare(pos, mark.size(), mark) == 0) out.emplace_back();
    if (!out.empty()) out.back().append(text, pos, end - pos);
    pos = end;
  }
  if (out.size() != count) out.clear();
  return out;
}

bool reportsError(const std::string& text) {
  return text.find("\nE: ") != std::string::npos || text.rfind("E: ", 0) == 0;
}

}  // namespace

PixelView pixelViewOfDump(const CommandResult& dump) {
  PixelView view;
  view.log = dump.output;
  if (dump.status != 0) return view;
  std::istringstream in(dump.output);
  std::string line;
  int pixelLines = 0;
  while (std::getline(in, line)) {
    if (line.rfind("# Used TransferSyntax: ", 0) == 0) view.transferSyntax = line.substr(23);
    if (line.rfind("(7fe0,0010) ", 0) != 0) continue;
    ++pixelLines;
    view.vr = line.substr(12, 2);
    if (line.compare(15, 20, "(no value available)") == 0) continue;  // an empty value
    const std::string values = line.substr(15, line.find(' ', 15) - 15);
    std::istringstream parts(values);
    std::string part;
    while (std::getline(parts, part, '\\')) {
      if (view.vr == "OW") view.samples.push_back(static_cast<uint16_t>(std::stoul(part, nullptr, 16)));
      if (view.vr == "OB") view.pixelBytes.push_back(static_cast<char>(std::stoul(part, nullptr, 16)));
    }
  }
  view.ok = pixelLines == 1;
  return view;
}

std::vector<PixelView> readWithPydicom(const std::vector<std::string>& paths) {
  // Each file's lines follow its own FILE line; a file pydicom cannot read
  // leaves its traceback there instead of the DONE line. Messages share
  // the one output stream, so they stay with the file they are about.
  static const char* script =
      "import sys, traceback\n"
      "sys.stderr = sys.stdout\n"
      "import pydicom\n"
      "for path in sys.argv[1:]:\n"
      "    print('FILE', path)\n"
      "    try:\n"
      "        d = pydicom.dcmread(path)\n"
      "        e = d[0x7FE00010]\n"
      "        print('TS', d.file_meta.TransferSyntaxUID)\n"
      "        print('BITS', d.BitsAllocated)\n"
      "        print('VR', e.VR)\n"
      "        print('LE', int(d.is_little_endian))\n"
      "        print('PIX', e.value.hex())\n"
      "        print('DONE')\n"
      "    except Exception:\n"
      "        traceback.print_exc()\n"
      "    sys.stdout.flush()\n";
  // Debian's python3-pydicom belongs to the system interpreter, which a
  // python3 earlier on PATH may shadow.
  const char* python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  std::string command = std::string(python) + " -c " + shellQuote(script);
  for (const std::string& path : paths) command += " " + shellQuote(path);
  const CommandResult r = run(command);
  const std::vector<std::string> pieces = sections(r.output, "FILE ", paths.size());

  std::vector<PixelView> views(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    PixelView& view = views[i];
    view.log = pieces.empty() ? r.output : pieces[i];
    if (r.status != 0 || pieces.empty() || lineValue(pieces[i], "FILE") != paths[i] ||
        pieces[i].find("\nDONE\n") == std::string::npos)
      continue;
    const std::string& text = pieces[i];
    view.transferSyntax = lineValue(text, "TS");
    view.bitsAllocated = std::atoi(lineValue(text, "BITS").c_str());
    view.vr = lineValue(text, "VR");
    const bool little = lineValue(text, "LE") == "1";
    view.pixelBytes = unhex(lineValue(text, "PIX"));
    if (view.bitsAllocated == 16) {
      for (std::size_t k = 0; k + 1 < view.pixelBytes.size(); k += 2) {
        const auto a = static_cast<unsigned char>(view.pixelBytes[k]);
        const auto b = static_cast<unsigned char>(view.pixelBytes[k + 1]);
        view.samples.push_back(static_cast<uint16_t>(little ? (a | b << 8) : (a << 8 | b)));
      }
    }
    view.ok = true;
  }
  return views;
}

PixelView readWithPydicom(const std::string& path) { return readWithPydicom(std::vector<std::string>{path}).front(); }

std::vector<CommandResult> dumpEach(const std::vector<std::string>& paths) {
  // +F heads each file's dump with "# dcmdump (k/n): name". The tool
  // flushes every line it prints, so an error it reports about a file
  // comes out after that file's heading and before the next one.
  std::string command = "dcmdump +L +F";
  for (const std::string& path : paths) command += " " + shellQuote(path);
  const CommandResult r = run(command);
  const std::vector<std::string> pieces = sections(r.output, "# dcmdump (", paths.size());

  std::vector<CommandResult> dumps(paths.size());
  bool anyError = false;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    CommandResult& dump = dumps[i];
    const std::string heading =
        "# dcmdump (" + std::to_string(i + 1) + "/" + std::to_string(paths.size()) + "): " + paths[i] + "\n";
    const bool found = !pieces.empty() && pieces[i].rfind(heading, 0) == 0;
    dump.output = found ? pieces[i] : r.output;
    dump.status = found && !reportsError(pieces[i]) ? 0 : 1;
    anyError = anyError || dump.status != 0;
  }
  // A failed run whose failure no file's dump shows fails every file.
  for (CommandResult& dump : dumps) {
    if (r.status == -1) {
      dump.status = -1;
    } else if (r.status != 0 && !anyError) {
      dump.status = 1;
      dump.output = r.output;
    }
  }
  return dumps;
}

std::vector<PixelView> readWithDcmdump(const std::vector<std::string>& paths) {
  std::vector<PixelView> views;
  for (const CommandResult& dump : dumpEach(paths)) views.push_back(pixelViewOfDump(dump));
  return views;
}

PixelView readWithDcmdump(const std::string& path) { return readWithDcmdump(std::vector<std::string>{path}).front(); }

std::vector<uint16_t> samplesViaToolkit(const std::string& bytes) {
  DcmInputBufferStream stream;
  stream.setBuffer(bytes.data(), static_cast<offile_off_t>(bytes.size()));
  stream.setEos();
  DcmFileFormat file;
  file.transferInit();
  const OFCondition status = file.read(stream);
  file.transferEnd();
  if (status.bad()) throw std::runtime_error(std::string("toolkit cannot read: ") + status.text());
  const Uint16* values = nullptr;
  unsigned long count = 0;
  if (file.getDataset()->findAndGetUint16Array(DCM_PixelData, values, &count).bad() || values == nullptr) return {};
  return {values, values + count};
}

std::string bytesOf(const std::vector<uint16_t>& samples, bool bigEndian) {
  std::string out;
  for (uint16_t s : samples) {
    const char hi = static_cast<char>(s >> 8), lo = static_cast<char>(s & 0xFF);
    out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return out;
}

std::string floatBytes(const std::vector<float>& values, bool reversed) {
  std::string out;
  for (float v : values) {
    char b[4];
    std::memcpy(b, &v, 4);
    if (reversed) std::swap(b[0], b[3]), std::swap(b[1], b[2]);
    out.append(b, 4);
  }
  return out;
}

// ---------------------------------------------------------------- network peers

int freePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_ANY);  // free on every interface, as the peers listen
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    close(fd);
    throw std::runtime_error("cannot find a free port");
  }
  close(fd);
  return ntohs(addr.sin_port);
}

bool portListening(int port) {
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state;
      fields >> slot >> local >> remote >> state;
      const auto colon = local.rfind(':');
      if (colon == std::string::npos || state != "0A") continue;  // 0A: LISTEN
      if (std::stoi(local.substr(colon + 1), nullptr, 16) == port) return true;
    }
  }
  return false;
}

int openFdCount() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

Watchdog::Watchdog(unsigned seconds) { alarm(seconds); }

Watchdog::~Watchdog() { alarm(0); }

PeerProcess::PeerProcess(const std::function<std::vector<std::string>(int port)>& argsForPort) {
  for (int attempt = 0; attempt < 5 && pid_ <= 0; ++attempt) {
    const int port = freePort();
    port_ = port;
    if (!start(argsForPort(port))) {
      stop();
      port_ = -1;
    }
  }
}

PeerProcess::~PeerProcess() { stop(); }

std::string PeerProcess::log() const {
  try {
    return readFile(logDir_.file("peer.log"));
  } catch (const std::exception&) {
    return "";
  }
}

bool PeerProcess::start(const std::vector<std::string>& args) {
  const std::string logPath = logDir_.file("peer.log");
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (log >= 0) {
      dup2(log, STDOUT_FILENO);
      dup2(log, STDERR_FILENO);
    }
    alarm(300);  // survives exec: the peer cannot linger after a crashed test
    execvp(argv[0], argv.data());
    _exit(127);
  }
  pid_ = pid;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    int status;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;  // ended (most likely the port was taken meanwhile)
      return false;
    }
    if (portListening(port_)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void PeerProcess::stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int status;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  pid_ = -1;
}

bool waitForFile(const std::string& path, unsigned seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!std::filesystem::exists(path)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace dicomtest
